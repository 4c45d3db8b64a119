#pragma once

// The imaging layer: bitmaps, decoding, encoders, the locked 24-bit view,
// rotate/flip, drawing with source rectangles, and the rectangle helpers.
// Everything the engine draws goes through here, over QImage and QPainter.

#include "AtomicWrite.h"
#include "Bitmaps.h"
#include "GPRect.h"
#include "ImagingError.h"
#include "JpegSide.h"
#include "PictureDecoder.h"
#include "PictureEncoder.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------
// Rotate and flip, in place, by the rotate-flip type values.

enum TRotateFlipType : int {
    Rotate90FlipNone = 1,  // a quarter turn clockwise
    Rotate270FlipNone = 3, // a quarter turn counter-clockwise
    RotateNoneFlipX = 4,   // mirror left to right
    Rotate180FlipX = 6,    // mirror top to bottom
};

void RotateFlip(QImage& image, int type);

// ---------------------------------------------------------------------------
// Drawing

enum class TInterpolation {
    Default,         // bilinear
    NearestNeighbor, // no smoothing
    Bilinear,
    HighQuality,     // area averaging when reducing, bilinear when enlarging
};

// The interpolation mode of a painter, kept on its render hints as a graphics
// of the imaging service keeps it: smoothing off is nearest neighbour,
// smoothing on is bilinear, and smoothing with the lossless-image hint is high
// quality. A new painter draws with nearest neighbour; whoever wants another
// mode sets it on the painter.
void SetInterpolationMode(QPainter& painter, TInterpolation mode);
TInterpolation GetInterpolationMode(const QPainter& painter);

// Draws the part Source of Image into Dest with the painter's interpolation
// and other settings, which it leaves as they are. A source or destination
// whose width or height is 0 or less draws nothing.
void DrawBitmap(QPainter& painter, const QImage& image, const QRectF& dest, const QRect& source);
// What DrawBitmap draws with high quality in place of Source when Dest is
// smaller: the part reduced by area averaging to Dest's size, rounded. Null
// when Dest is no smaller or nothing would be drawn.
QImage ReducedForDrawing(const QImage& image, const QRectF& dest, const QRect& source);

// ---------------------------------------------------------------------------
// The locked 24-bit view: bytes blue, green, red; rows Stride bytes apart.
// Destroying the view writes the colours back into the bitmap; alpha is kept.

class TBitmapData24
{
public:
    explicit TBitmapData24(QImage& image);
    ~TBitmapData24();
    TBitmapData24(const TBitmapData24&) = delete;
    TBitmapData24& operator=(const TBitmapData24&) = delete;

    int Width = 0;
    int Height = 0;
    int Stride = 0;
    uchar* Scan0 = nullptr;

private:
    QImage& m_image;
    QImage m_view;
};

