/*
 * Point tests and edge-to-size conversion for imaging rectangles, with the edges computed in 64
 * bits.
 */
#include "GPRect.h"

bool GPRectContains(const TGPRect& Rect, const TGPPoint& Point)
{
    const int64_t right = int64_t(Rect.X) + Rect.Width;
    const int64_t bottom = int64_t(Rect.Y) + Rect.Height;
    return Rect.X <= Point.X && Point.X < right && Rect.Y <= Point.Y && Point.Y < bottom;
}

void RectToGPRect(const TRect& R, TGPRect& G)
{
    G.X = R.Left;
    G.Y = R.Top;
    // Left 10 and Right 30 give Width 20.
    G.Width = static_cast<int32_t>(int64_t(R.Right) - R.Left);
    G.Height = static_cast<int32_t>(int64_t(R.Bottom) - R.Top);
}
