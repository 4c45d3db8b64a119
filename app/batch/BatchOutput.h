#pragma once

// Where a batch run's output goes and how it is written: the output name of
// a photo and the JPEG written for it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class TBatchOutput
{
public:
    // The output file of Photo: the photo itself when Overwrite, else the
    // photo's folder, Prefix and the photo's file name.
    static QString OutputName(const QString& Photo, bool Overwrite, const QString& Prefix);

    // Output written as JPEG of quality 100, whatever the name's extension,
    // in two steps: the JPEG bytes (empty when Output is empty or cannot be
    // encoded), and their file, false when nothing was written (an old file
    // then stays as it was); Detail as WriteFileAtomically gives it.
    static QByteArray EncodeJpeg(const QImage& Output,
                                 const std::function<void(int Top, int End)>& Rows = {});
    static bool WriteJpegBytes(const QByteArray& Jpeg, const QString& FileName,
                               QString* Detail = nullptr);
};
