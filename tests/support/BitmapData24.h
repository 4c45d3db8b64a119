#pragma once

// A 24-bit view of a bitmap, as old imaging code locked it: bytes blue,
// green, red; rows Stride bytes apart. Destroying the view writes the
// colours back into the bitmap; alpha is kept.

#include <QImage>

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
