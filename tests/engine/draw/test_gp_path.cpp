// Paths and brushes of the imaging layer: even-odd rings, filling without a
// stroke, textures tiled from the origin and prepended brush transforms.

#include "GPPath.h"

#include "Bitmaps.h"
#include "TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Fills the path into a fresh NewBitmap. Pixels the path misses keep the bitmap's starting value,
// which the tests check as 0 with alpha 0.
QImage Fill(const TGPPath& path, const QBrush& brush, int w, int h)
{
    QImage image = NewBitmap(w, h);
    QPainter g(&image);
    FillPath(g, path, brush);
    return image;
}

} // namespace

TEST(GPPathTest, TwoRectanglesUnderTheAlternateRuleFillOnlyTheRing)
{
    TGPPath path;
    path.AddRectangle(TGPRect{0, 0, 20, 10});
    path.AddRectangle(TGPRect{3, 2, 14, 6});
    // Each added rectangle is its own figure.
    EXPECT_EQ(path.FigureCount(), 2);
    // A path built without a mode uses the odd-even rule, so the inner rectangle cancels the outer
    // one and only the ring is red.
    const QImage image = Fill(path, MakeSolidBrush(Qt::red), 20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 17 && y >= 2 && y < 8;
            EXPECT_EQ(PixelAt(image, x, y), inside ? 0u : qRgb(255, 0, 0)) << x << "," << y;
        }
}

TEST(GPPathTest, FillingStrokesNoOutlineWhateverThePainterPen)
{
    TGPPath path;
    path.AddRectangle(TGPRect{2, 2, 6, 6});
    QImage image = NewBitmap(10, 10);
    {
        QPainter g(&image);
        // A 3-pixel black pen is set deliberately. FillPath must ignore it, so (1, 1) and (8, 5),
        // just outside the rectangle, stay transparent.
        g.setPen(QPen(Qt::black, 3));
        FillPath(g, path, MakeSolidBrush(Qt::green));
    }
    EXPECT_EQ(AlphaAt(image, 1, 1), 0);
    EXPECT_EQ(AlphaAt(image, 8, 5), 0);
    EXPECT_EQ(PixelAt(image, 2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 7, 7), qRgb(0, 255, 0));
}

TEST(GPPathTest, DegenerateFiguresAddNothing)
{
    TGPPath path;
    // A zero width, a negative height and a two-point polygon enclose no area, so none of them is
    // added.
    path.AddRectangle(TGPRect{5, 5, 0, 4});
    path.AddEllipse(TGPRect{5, 5, 4, -1});
    path.AddPolygon({QPointF(0, 0), QPointF(1, 1)});
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(TGPPath(TFillMode::Winding).PainterPath().fillRule(), Qt::WindingFill);
    EXPECT_EQ(TGPPath().PainterPath().fillRule(), Qt::OddEvenFill);
}

TEST(GPPathTest, TextureRepeatsFromTheOriginAndAnEmptyOneFillsNothing)
{
    const QImage tile = MakeGradient(3, 2);
    TGPPath path;
    path.AddRectangle(TGPRect{1, 1, 9, 7});
    const QImage image = Fill(path, MakeTextureBrush(tile), 10, 8);
    // The tile pixel is picked by x mod 3 and y mod 2 in device coordinates. The pattern is
    // therefore anchored at the origin, not at the rectangle's corner (1, 1).
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 10; ++x)
            ASSERT_EQ(PixelAt(image, x, y), PixelAt(tile, x % 3, y % 2)) << x << "," << y;
    EXPECT_EQ(AlphaAt(image, 0, 0), 0);

    // A null image gives NoBrush, and filling with it leaves the bitmap exactly as NewBitmap made
    // it.
    EXPECT_EQ(MakeTextureBrush(QImage()).style(), Qt::NoBrush);
    EXPECT_TRUE(SamePixels(Fill(path, MakeTextureBrush(QImage()), 10, 8), NewBitmap(10, 8)));
}

TEST(GPPathTest, BrushStepsArePrependedToItsTransform)
{
    // Rotate first, then move: texel (u, v) of a quarter-turned tile lands at
    // (W - 1 - v, u) once the tile is moved right by its height (pixel
    // centres at x + 0.5 put the column on the far side of the axis).
    const QImage tile = MakeGradient(4, 3);
    QBrush brush = MakeTextureBrush(tile);
    // The move is called before the rotation, yet the result equals QTransform().translate(3,
    // 0).rotate(90). That transform rotates a point first and then moves it, because each call is
    // prepended.
    TranslateBrushTransform(brush, 3, 0);
    RotateBrushTransform(brush, 90);
    EXPECT_EQ(brush.transform(), QTransform().translate(3, 0).rotate(90));
    TGPPath path;
    path.AddRectangle(TGPRect{0, 0, 3, 4});
    const QImage image = Fill(path, brush, 3, 4);
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(PixelAt(image, 2 - v, u), PixelAt(tile, u, v)) << u << "," << v;

    QBrush scaled = MakeTextureBrush(tile);
    ScaleBrushTransform(scaled, 2, 2);
    TranslateBrushTransform(scaled, 1, 0);
    // The move of 1 is prepended, so it happens in tile space before the doubling, and the origin
    // ends at x = 2.
    EXPECT_EQ(scaled.transform().map(QPointF(0, 0)), QPointF(2, 0));
}

TEST(GPPathTest, SolidPenHasTheColourAndWidth)
{
    // The width is checked as a float, exactly 4.
    const QPen pen = MakeSolidPen(QColor(1, 2, 3), 4);
    EXPECT_EQ(pen.color(), QColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(pen.widthF(), 4.0);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
}
