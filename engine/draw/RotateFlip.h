#pragma once

// Quarter turns and mirrors of a bitmap, in place, by the rotate-flip type
// values.

#include <QImage>

enum TRotateFlipType : int {
    Rotate90FlipNone = 1,  // a quarter turn clockwise
    Rotate270FlipNone = 3, // a quarter turn counter-clockwise
    RotateNoneFlipX = 4,   // mirror left to right
    Rotate180FlipX = 6,    // mirror top to bottom
};

void RotateFlip(QImage& image, int type);
