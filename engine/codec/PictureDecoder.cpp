#include "PictureDecoder.h"

#include "DecodeBudget.h"
#include "DecodeCost.h"
#include "FastDecode.h"
#include "PictureFormat.h"
#include "UniFuncs.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <mutex>

void PrepareImageDecoding()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ReaderAllocationLimitMB); });
}

QImage NormalizeDecoded(const QImage& image)
{
    if (image.isNull())
        return QImage();
    const QImage::Format wanted =
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() == wanted)
        return image;
    return image.convertToFormat(wanted);
}

namespace {

// What decoding takes is read from the header and checked before anything is
// decoded; Whole, the picture's bytes when they were read into memory, goes
// to the fast decoders first, with the markers the header's walk read.
// Watch, when given, is told of the cost.
QImage ReadWith(QImageReader& reader, const QString& fileName, TDecodeBudget* budget,
                const QSize& scaledSize = QSize(), const QByteArray* whole = nullptr,
                TDecodeWatch* watch = nullptr)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const TDecodeCost cost = ReadDecodeCost(*reader.device(), reader);
    if (watch) {
        watch->Cut = cost.Cut;
        if (watch->Charge)
            watch->Charge(cost);
    }
    if (budget)
        budget->Charge(cost);
    const QString& name = budget ? budget->FileName() : fileName;
    CheckPictureSize(name, cost);
    // JPEG and PNG of the common kinds at their own size, straight into
    // 32-bit bitmaps.
    if (whole && !scaledSize.isValid())
        if (std::optional<QImage> fast =
                FastDecodeBytes(*whole, cost.Markers.Valid ? &cost.Markers : nullptr))
            return *std::move(fast);
    CheckSegments(name, cost);
    if (scaledSize.isValid() && !scaledSize.isEmpty())
        reader.setScaledSize(scaledSize);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    if (budget && !cost.Known())
        budget->Decoded(image);
    return NormalizeDecoded(image);
}

// JPEG and PNG files are read into memory whole, for the fast decoders and
// so that a JPEG's scans are counted from the same bytes; the others are
// read by their readers from the file.
bool ReadWhole(QFile& file)
{
    return PictureFormatOf(file.peek(8)) != TPictureFormat::Other &&
           file.size() <= MaxHeldFileBytes;
}

} // namespace

QImage DecodeImageFile(const QString& fileName, const QSize& scaledSize)
{
    CheckRegularFile(fileName);
    QFile file;
    if (!OpenRegularFile(file, fileName))
        return QImage();
    return DecodeImageFile(file, fileName, scaledSize);
}

QImage DecodeImageFile(QFile& file, const QString& fileName, const QSize& scaledSize,
                       TDecodeWatch* watch)
{
    PrepareImageDecoding();
    // Read, never mapped: a file that gets shorter meanwhile gives fewer
    // bytes, not a signal.
    if (ReadWhole(file)) {
        const QByteArray bytes = file.readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return ReadWith(reader, fileName, nullptr, scaledSize, &bytes, watch);
    }
    QImageReader reader(&file);
    return ReadWith(reader, fileName, nullptr, scaledSize, nullptr, watch);
}

QSize ImageFileSize(const QString& fileName)
{
    QFile file;
    if (!OpenRegularFile(file, fileName))
        return QSize();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return ReadPictureSize(file, reader);
}

QImage DecodeImageDevice(QIODevice* device, TDecodeBudget* budget)
{
    PrepareImageDecoding();
    if (!device || device->size() == 0)
        return QImage();
    QImageReader reader(device);
    return ReadWith(reader, QString(), budget);
}

QImage DecodeImageBytes(const QByteArray& bytes, TDecodeBudget* budget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return DecodeImageDevice(&buffer, budget);
}
