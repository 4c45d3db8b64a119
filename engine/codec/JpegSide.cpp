/*
 * Checks a picture's sides against MaxJpegSide, and raises an EImagingError that names the
 * picture's size when either side is too long.
 */
#include "JpegSide.h"

#include "ImagingError.h"

#include <QString>

bool JpegHolds(const QSize& Size)
{
    // Both limits are inclusive: 65500 x 1 fits, 65501 x 1 does not.
    return Size.width() <= MaxJpegSide && Size.height() <= MaxJpegSide;
}

void CheckJpegSize(const QSize& Size)
{
    if (JpegHolds(Size))
        return;
    throw EImagingError(QStringLiteral("The picture of %1 x %2 pixels cannot be saved as JPEG: a "
                                       "JPEG holds at most %3 pixels across and %3 down")
                            .arg(Size.width())
                            .arg(Size.height())
                            .arg(MaxJpegSide)
                            .toStdString());
}
