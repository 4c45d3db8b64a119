#pragma once

// How large a picture a JPEG holds.

#include <QSize>

// The most rows or columns a JPEG holds (libjpeg's limit; the frame header
// itself would take 65535).
constexpr int MaxJpegSide = 65500;
// Whether a picture of Size fits in a JPEG.
bool JpegHolds(const QSize& Size);
// Raises EImagingError "The picture of W x H pixels cannot be saved as JPEG:
// ..." when it does not.
void CheckJpegSize(const QSize& Size);
