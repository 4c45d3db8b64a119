#pragma once

// Drawing a part of a bitmap into a rectangle with the painter's
// interpolation, a high-quality reduction averaging areas.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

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
