/*
 * Turns an entry of the batch size list into the box that photos are fitted into. Entries 0 to 6
 * pick a fixed box, while any other index, "Custom" or out of range, reads the two typed texts as
 * width and height.
 */
#include "BatchSizes.h"

#include "IntegerText.h"

const std::array<QString, 8> TBatchSizes::SizeCaptions = {
    QStringLiteral("100 x 75"),    QStringLiteral("320 x 240"),  QStringLiteral("640 x 480"),
    QStringLiteral("800 x 600"),   QStringLiteral("1024 x 768"), QStringLiteral("1028 x 960"),
    QStringLiteral("1600 x 1200"), QStringLiteral("Custom")};

QSize TBatchSizes::TargetBox(int Entry, const QString& CustomX, const QString& CustomY)
{
    static constexpr std::array<QSize, 7> boxes = {
        QSize(100, 75),   QSize(320, 240),  QSize(640, 480),  QSize(800, 600),
        QSize(1024, 768), QSize(1028, 960), QSize(1600, 1200)};
    // Entry 7 (CustomSize) and any negative or larger index fall through to the typed sizes; for
    // example, Entry 2 gives 640 x 480.
    if (Entry >= 0 && Entry < CustomSize)
        return boxes[static_cast<size_t>(Entry)];
    const int32_t width = StrToInt(CustomX);
    const int32_t height = StrToInt(CustomY);
    return QSize(width, height);
}
