#include "PictureEncoder.h"

#include "FastEncode.h"
#include "JpegSide.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray FindEncoderForMimeType(const QByteArray& mimeType)
{
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeType);
    return formats.isEmpty() ? QByteArray() : formats.last();
}

namespace {

// Encodes Image with the encoder Format into Device. JPEG of the common
// kinds goes through libjpeg set up here, which gives the pixels Qt's
// writer gives, straight into Bytes when it is given, band by band behind
// Rows when that is given; Qt's writer does everything else, once every row
// is made.
bool Encode(const QImage& image, const QByteArray& format, int quality, QIODevice* device,
            QByteArray* bytes, const TRowsBeforeEncoding& rows = {})
{
    if (format.isEmpty() || image.isNull())
        return false;
    const bool isJpeg = format == "jpeg" || format == "jpg";
    const bool fast = isJpeg && JpegHolds(image.size());
    if (rows && !fast)
        rows(0, image.height());
    if (isJpeg && !fast)
        return false;
    if (fast) {
        if (std::optional<QByteArray> jpeg = FastEncodeJpeg(image, quality, rows)) {
            if (bytes) {
                *bytes = *std::move(jpeg);
                return true;
            }
            return device->write(*jpeg) == jpeg->size();
        }
    }
    QBuffer buffer(bytes);
    if (bytes && !buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(bytes ? &buffer : device, format);
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(image);
}

} // namespace

bool EncodeImage(const QImage& image, QIODevice* device, const QByteArray& mimeType, int quality)
{
    return device && Encode(image, FindEncoderForMimeType(mimeType), quality, device, nullptr);
}

QByteArray EncodeImageBytes(const QImage& image, const QByteArray& mimeType, int quality,
                            const TRowsBeforeEncoding& rows)
{
    QByteArray bytes;
    if (!Encode(image, FindEncoderForMimeType(mimeType), quality, nullptr, &bytes, rows))
        return QByteArray();
    return bytes;
}
