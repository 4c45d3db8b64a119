#include "RotateFlip.h"

#include "ImagingError.h"
#include "PixelPass.h"

#include <QString>
#include <QTransform>

#include <algorithm>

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
