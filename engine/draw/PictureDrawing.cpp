#include "PictureDrawing.h"

#include "BitmapMemory.h"
#include "PixelPass.h"

#include <atomic>
#include <cstring>

namespace {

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
