#pragma once

// The imaging rectangles and points, and the helpers that turn one kind of
// rectangle into another.

#include <QRect>

#include <cstdint>

// An imaging rectangle: X, Y, Width, Height.
struct TGPRect
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TGPRect&, const TGPRect&) = default;
};

struct TGPPoint
{
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TGPPoint&, const TGPPoint&) = default;
};

// An edge rectangle: Left, Top, Right, Bottom.
struct TRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// True when Rect.X <= Point.X < Rect.X + Rect.Width (and likewise for Y):
// the right and bottom edges are outside.
bool GPRectContains(const TGPRect& Rect, const TGPPoint& Point);
void RectToGPRect(const TRect& R, TGPRect& G);

inline QRect ToQRect(const TGPRect& r)
{
    return QRect(r.X, r.Y, r.Width, r.Height);
}
inline TGPRect FromQRect(const QRect& r)
{
    return TGPRect{r.x(), r.y(), r.width(), r.height()};
}
