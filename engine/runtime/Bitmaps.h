#pragma once

// New bitmaps and their copies. A bitmap is made in present memory
// (BitmapMemory.h) and refused, before anything is allocated, when it is too
// large.

#include "Limits.h"

#include <QImage>

// Makes a new bitmap with every pixel zero (transparent black). A width or
// height of 0 gives an empty bitmap; a negative size or more than
// MaxBitmapPixels raises EImagingError before anything is allocated.
QImage NewBitmap(int width, int height, QImage::Format format = QImage::Format_ARGB32);

// A deep copy in the same pixel format.
QImage CopyBitmap(const QImage& image);
