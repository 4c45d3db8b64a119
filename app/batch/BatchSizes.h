#pragma once

// The sizes the batch framing wizard offers: the entries of its size list
// and the target box each of them stands for.

#include <QSize>
#include <QString>

#include <array>

class TBatchSizes
{
public:
    // The entries of the size list; the last one is "Custom".
    static const std::array<QString, 8> SizeCaptions;
    static constexpr int CustomSize = 7;

    // The target box of a size entry; for "Custom" the two texts are read as
    // whole numbers (EConvertError when they are not).
    static QSize TargetBox(int Entry, const QString& CustomX, const QString& CustomY);
};
