/*
 * Mirrors and quarter-turns the bitmap each call is given, through RotateFlip. A mirror is its own
 * inverse, so each flip's Undo and Redo repeat its Apply, while a quarter turn is undone by the
 * turn the other way.
 */
#include "GeometricEffects.h"

#include "RotateFlip.h"

void TFlipX::Apply(QImage& Image)
{
    RotateFlip(Image, RotateNoneFlipX);
}

void TFlipX::Undo(QImage& Image)
{
    RotateFlip(Image, RotateNoneFlipX);
}

void TFlipX::Redo(QImage& Image)
{
    RotateFlip(Image, RotateNoneFlipX);
}

void TFlipY::Apply(QImage& Image)
{
    // A half turn followed by a left-right mirror comes to a top-to-bottom mirror.
    RotateFlip(Image, Rotate180FlipX);
}

void TFlipY::Undo(QImage& Image)
{
    RotateFlip(Image, Rotate180FlipX);
}

void TFlipY::Redo(QImage& Image)
{
    RotateFlip(Image, Rotate180FlipX);
}

void TRotate90::Apply(QImage& Image)
{
    RotateFlip(Image, Rotate90FlipNone);
}

void TRotate90::Undo(QImage& Image)
{
    RotateFlip(Image, Rotate270FlipNone);
}

void TRotate90::Redo(QImage& Image)
{
    RotateFlip(Image, Rotate90FlipNone);
}

void TRotateF90::Apply(QImage& Image)
{
    RotateFlip(Image, Rotate270FlipNone);
}

void TRotateF90::Undo(QImage& Image)
{
    RotateFlip(Image, Rotate90FlipNone);
}

void TRotateF90::Redo(QImage& Image)
{
    RotateFlip(Image, Rotate270FlipNone);
}
