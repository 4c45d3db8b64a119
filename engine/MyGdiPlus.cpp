#include "MyGdiPlus.h"

#include "BitmapMemory.h"
#include "PixelPass.h"

#include <atomic>
#include <cstring>

namespace {

// A quarter turn of a 32-bit bitmap. The new rows are written in 64 x 64
// tiles, so the source columns a tile reads stay in the cache, and large
// pictures share the new rows among a few threads. Every pixel is written,
// so the new bitmap needs no clearing.
QImage QuarterTurn32(const QImage& source, bool clockwise)
{
    const int w = source.width();
    const int h = source.height();
    QImage turned(h, w, source.format());
    if (turned.isNull())
        throw EImagingError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                                .arg(h)
                                .arg(w)
                                .toStdString());
    turned.setDotsPerMeterX(source.dotsPerMeterY());
    turned.setDotsPerMeterY(source.dotsPerMeterX());
    const uchar* const from = source.constBits();
    const qsizetype fromStride = source.bytesPerLine();
    uchar* const to = turned.bits();
    const qsizetype toStride = turned.bytesPerLine();
    constexpr int Tile = 64;
    // New row r and column c come from source column r (clockwise) or
    // w - 1 - r, and source row h - 1 - c (clockwise) or c.
    ForRowBands(w, int64_t(w) * h, [&](int top, int end) {
        for (int r0 = top; r0 < end; r0 += Tile) {
            const int r1 = std::min(end, r0 + Tile);
            for (int c0 = 0; c0 < h; c0 += Tile) {
                const int c1 = std::min(h, c0 + Tile);
                for (int r = r0; r < r1; ++r) {
                    auto* line = reinterpret_cast<quint32*>(to + r * toStride);
                    const int sx = clockwise ? r : w - 1 - r;
                    if (clockwise) {
                        for (int c = c0; c < c1; ++c)
                            line[c] = reinterpret_cast<const quint32*>(from + qsizetype(h - 1 - c) *
                                                                                  fromStride)[sx];
                    } else {
                        for (int c = c0; c < c1; ++c)
                            line[c] = reinterpret_cast<const quint32*>(from + qsizetype(c) *
                                                                                  fromStride)[sx];
                    }
                }
            }
        }
    });
    return turned;
}

bool Is32Bit(const QImage& image)
{
    return image.depth() == 32 && image.format() != QImage::Format_Invalid;
}

// Qt's smooth reduction of a large ARGB32 picture premultiplies a copy of it
// on one thread into fresh memory, reduces that and turns the result back
// into ARGB32. This makes the premultiplied copy with the same conversion on
// a few threads, into present memory; the caller reduces it and turns the
// result back. Anything else stays as it is.
QImage PremultipliedForReduction(const QImage& image)
{
    if (image.format() != QImage::Format_ARGB32 || image.sizeInBytes() < PresentBitmapBytes)
        return image;
    const int w = image.width();
    const int h = image.height();
    QImage premultiplied =
        NewPresentBitmap(w, h, QImage::Format_ARGB32_Premultiplied, TNewPixels::Overwritten);
    if (premultiplied.isNull())
        return image;
    uchar* const to = premultiplied.bits();
    const qsizetype stride = premultiplied.bytesPerLine();
    std::atomic<bool> failed = false;
    ForRowBands(h, int64_t(w) * h, [&](int top, int end) {
        const QImage band(image.constScanLine(top), w, end - top, image.bytesPerLine(),
                          QImage::Format_ARGB32);
        const QImage converted = band.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.isNull()) {
            failed = true;
            return;
        }
        for (int y = top; y < end; ++y)
            std::memcpy(to + y * stride, converted.constScanLine(y - top), size_t(w) * 4);
    });
    if (failed)
        return image;
    premultiplied.setDotsPerMeterX(image.dotsPerMeterX());
    premultiplied.setDotsPerMeterY(image.dotsPerMeterY());
    return premultiplied;
}

} // namespace

void RotateFlip(QImage& image, int type)
{
    if (image.isNull())
        return;
    switch (type) {
    case Rotate90FlipNone:
        image = Is32Bit(image) ? QuarterTurn32(image, true)
                               : image.transformed(QTransform().rotate(90));
        break;
    case Rotate270FlipNone:
        image = Is32Bit(image) ? QuarterTurn32(image, false)
                               : image.transformed(QTransform().rotate(270));
        break;
    case RotateNoneFlipX:
        image.mirror(true, false);
        break;
    case Rotate180FlipX:
        image.mirror(false, true);
        break;
    default:
        break;
    }
}

void SetInterpolationMode(QPainter& painter, TInterpolation mode)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, mode != TInterpolation::NearestNeighbor);
    painter.setRenderHint(QPainter::LosslessImageRendering, mode == TInterpolation::HighQuality);
}

TInterpolation GetInterpolationMode(const QPainter& painter)
{
    if (!painter.testRenderHint(QPainter::SmoothPixmapTransform))
        return TInterpolation::NearestNeighbor;
    return painter.testRenderHint(QPainter::LosslessImageRendering) ? TInterpolation::HighQuality
                                                                    : TInterpolation::Bilinear;
}

void DrawBitmap(QPainter& painter, const QImage& image, const QRectF& dest, const QRect& source)
{
    // drawImage reads a source size of 0 or less as "to the image's edge"
    // and a negative target as the natural size; here both draw nothing.
    if (image.isNull() || source.width() <= 0 || source.height() <= 0 || !(dest.width() > 0) ||
        !(dest.height() > 0))
        return;

    const QImage reduced = GetInterpolationMode(painter) == TInterpolation::HighQuality
                               ? ReducedForDrawing(image, dest, source)
                               : QImage();
    if (!reduced.isNull())
        painter.drawImage(dest, reduced, QRectF(reduced.rect()));
    else
        painter.drawImage(dest, image, QRectF(source));
}

QImage ReducedForDrawing(const QImage& image, const QRectF& dest, const QRect& source)
{
    if (image.isNull() || source.width() <= 0 || source.height() <= 0 || !(dest.width() > 0) ||
        !(dest.height() > 0) || (dest.width() >= source.width() && dest.height() >= source.height()))
        return QImage();
    // QPainter samples bilinearly, which aliases when it reduces; an
    // area-averaging reduction first keeps fine detail grey, not noisy.
    const QImage whole = source == image.rect() ? image : image.copy(source);
    const QImage part = PremultipliedForReduction(whole);
    const int w = qMax(1, qRound(dest.width()));
    const int h = qMax(1, qRound(dest.height()));
    QImage reduced = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (part.format() != whole.format())
        reduced = reduced.convertToFormat(whole.format());
    return reduced;
}

TBitmapData24::TBitmapData24(QImage& image) : m_image(image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    Width = straight.width();
    Height = straight.height();
    m_view = QImage(Width, Height, QImage::Format_BGR888);
    if (m_view.isNull())
        return;
    for (int y = 0; y < Height; ++y) {
        const uchar* src = straight.constScanLine(y);
        uchar* dst = m_view.scanLine(y);
        for (int x = 0; x < Width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    Stride = static_cast<int>(m_view.bytesPerLine());
    Scan0 = m_view.bits();
}

TBitmapData24::~TBitmapData24()
{
    if (m_view.isNull())
        return;
    const QImage::Format format = m_image.format();
    QImage straight = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y) {
        const uchar* src = m_view.constScanLine(y);
        uchar* dst = straight.scanLine(y);
        for (int x = 0; x < Width; ++x, src += 3, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    m_image = format == QImage::Format_ARGB32 ? straight : straight.convertToFormat(format);
}

