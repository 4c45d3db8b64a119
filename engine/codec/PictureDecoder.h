#pragma once

// Pictures decoded from files, devices and memory into 32-bit bitmaps, each
// checked for what it takes before a pixel is allocated.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QFile;
class QIODevice;
class TDecodeBudget;
struct TDecodeCost;

// Decoded pictures are Format_ARGB32 (with alpha) or Format_RGB32 (without);
// palette, 16-bit and other formats are converted. A picture that cannot be
// decoded gives an empty (0 x 0) image.
// Every decode reads the size from the header first: a picture larger than
// one picture's allowance raises EImagingError naming the file and its size
// before a pixel is allocated, and one that does not fit in what remains of
// Budget raises the budget's error (DecodeBudget.h), as do a side of no
// pixels and, before Qt's reader starts on it, a JPEG of more segments than
// it gets through (CheckSegments). A valid ScaledSize decodes the picture
// reduced (or enlarged) to exactly that size.
// DecodeImageFile raises ENotAFile naming a path that is no regular file
// (CheckRegularFile) before it is opened.
QImage NormalizeDecoded(const QImage& image);
QImage DecodeImageFile(const QString& fileName, const QSize& scaledSize = QSize());
// What a caller of DecodeImageFile is told of the decode while it runs.
struct TDecodeWatch
{
    // Told what the decode takes (DecodeCost.h) once the file is read,
    // before a pixel is decoded; it may raise to give up.
    std::function<void(const TDecodeCost&)> Charge;
    // Whether the header says that the file ends before its pixels do (see
    // TDecodeCost::Cut).
    bool Cut = false;
};
// The same for a file open for reading in File, at its start; FileName names
// it in messages. Its bytes are read, never mapped, and read once.
QImage DecodeImageFile(QFile& file, const QString& fileName, const QSize& scaledSize = QSize(),
                       TDecodeWatch* watch = nullptr);
QImage DecodeImageDevice(QIODevice* device, TDecodeBudget* budget = nullptr);
QImage DecodeImageBytes(const QByteArray& bytes, TDecodeBudget* budget = nullptr);
// The size a picture file's header gives; invalid when it gives none or the
// file cannot be read or is no regular file.
QSize ImageFileSize(const QString& fileName);

// Sets the image readers' allocation limit once per process
// (ReaderAllocationLimitMB). Every decode calls it.
void PrepareImageDecoding();
