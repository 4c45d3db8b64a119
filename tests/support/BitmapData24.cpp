/*
 * Copies an image into a blue-green-red buffer that callers edit through Scan0 and Stride.
 * Destruction copies those bytes back over an ARGB32 copy, which keeps alpha, and restores the
 * image's original format.
 */
#include "BitmapData24.h"

TBitmapData24::TBitmapData24(QImage& image) : m_image(image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    Width = straight.width();
    Height = straight.height();
    m_view = QImage(Width, Height, QImage::Format_BGR888);
    // A failed or empty buffer leaves Scan0 null and Stride zero, and nothing is written back.
    if (m_view.isNull())
        return;
    for (int y = 0; y < Height; ++y) {
        const uchar* src = straight.constScanLine(y);
        uchar* dst = m_view.scanLine(y);
        for (int x = 0; x < Width; ++x, src += 4, dst += 3) {
            // On a little-endian machine, ARGB32 stores each pixel as blue, green, red, alpha, so
            // the first three bytes match BGR888.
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
    // Writing into m_image changes the caller's image, because m_image is a reference.
    m_image = format == QImage::Format_ARGB32 ? straight : straight.convertToFormat(format);
}
