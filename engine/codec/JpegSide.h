#pragma once

// How large a picture a JPEG holds.

#include "Limits.h"

#include <QSize>

// Whether a picture of Size fits in a JPEG.
bool JpegHolds(const QSize& Size);
// Raises EImagingError "The picture of W x H pixels cannot be saved as JPEG:
// ..." when it does not.
void CheckJpegSize(const QSize& Size);
