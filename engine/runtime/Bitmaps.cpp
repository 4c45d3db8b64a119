/*
 * Checks a requested size before anything is allocated, then takes the pixels from
 * NewPresentBitmap, turning every refusal into an EImagingError that names the size; copies go
 * through QImage::copy.
 */
#include "Bitmaps.h"

#include "BitmapMemory.h"
#include "ImagingError.h"

#include <QString>

QImage NewBitmap(int width, int height, QImage::Format format)
{
    if (width < 0 || height < 0)
        throw EImagingError(QStringLiteral("Cannot make a picture of %1 x %2 pixels")
                                .arg(width)
                                .arg(height)
                                .toStdString());
    // The product is taken in 64 bits so two large ints cannot overflow first; 100000 x 100000,
    // for example, gives 10^10.
    if (int64_t(width) * height > MaxBitmapPixels)
        throw EImagingError(QStringLiteral("The picture of %1 x %2 pixels is too large to be made")
                                .arg(width)
                                .arg(height)
                                .toStdString());
    if (width == 0 || height == 0)
        return QImage();
    const QImage image = NewPresentBitmap(width, height, format);
    // A null image here means the memory could not be mapped.
    if (image.isNull())
        throw EImagingError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                                .arg(width)
                                .arg(height)
                                .toStdString());
    return image;
}

QImage CopyBitmap(const QImage& image)
{
    return image.copy();
}
