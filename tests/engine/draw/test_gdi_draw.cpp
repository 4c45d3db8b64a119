// Drawing helpers of the imaging layer: colour references, regions and clip
// exclusion, the gradient brush with its unscaled angle, pixel-sized fonts.

#include "GdiDraw.h"

#include "TestSupport.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {


// Paints the brush over the whole of a white w x h picture, so any pixel the brush leaves
// uncovered stays white.
QImage FillWith(const QBrush& brush, int w, int h)
{
    QImage image = MakeSolid(w, h, Qt::white);
    QPainter g(&image);
    g.fillRect(QRect(0, 0, w, h), brush);
    return image;
}

// Near enough for a gradient sampled at pixel centres.
void ExpectNear(QRgb actual, QRgb expected, int tolerance, const char* where)
{
    // Only red, green and blue are compared, each against the tolerance. Alpha is never checked,
    // and every failure is labelled with where.
    EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), tolerance) << where;
    EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), tolerance) << where;
    EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), tolerance) << where;
}

} // namespace

TEST(GdiDrawTest, ColourReferencesAreRedInTheLowByteAndOpaque)
{
    // 0xAAFF8040 gives red 0x40 from the low byte, green 0x80 and blue 0xFF. The top byte 0xAA is
    // dropped and the colour is fully opaque.
    const QColor c = ColorRefToColor(0xAAFF8040u);
    EXPECT_EQ(c.red(), 0x40);
    EXPECT_EQ(c.green(), 0x80);
    EXPECT_EQ(c.blue(), 0xFF);
    EXPECT_EQ(c.alpha(), 255);
    // Packing uses the same order and leaves the top byte 0.
    EXPECT_EQ(MakeColorRef(0x40, 0x80, 0xFF), 0x00FF8040u);
}

TEST(GdiDrawTest, RegionStartsUnboundedAndGrowsByUnion)
{
    TGPRegion region;
    // A new region is unbounded, so even a point as far out as (-100000, 100000) is visible.
    EXPECT_TRUE(region.IsInfinite());
    EXPECT_TRUE(region.IsVisible(-100000, 100000));
    region.MakeEmpty();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_FALSE(region.IsVisible(0, 0));
    region.Union(TGPRect{0, 0, 10, 10});
    region.Union(TGPRect{20, 0, 5, 5});
    region.Union(TGPRect{50, 50, 0, 5}); // empty: adds nothing
    EXPECT_TRUE(region.IsVisible(9, 9));
    // Rectangles keep the half-open rule: column 10 is just past the columns 0 to 9 of the first
    // one.
    EXPECT_FALSE(region.IsVisible(10, 9));
    EXPECT_TRUE(region.IsVisible(24, 4));
    // (15, 2) lies in the gap between the two rectangles, so a union is not their bounding box.
    EXPECT_FALSE(region.IsVisible(15, 2));
    EXPECT_FALSE(region.IsVisible(50, 52));
    // MakeInfinite drops the rectangles gathered so far and makes every point visible again.
    region.MakeInfinite();
    EXPECT_TRUE(region.IsVisible(15, 2));
}

TEST(GdiDrawTest, ExcludedRegionIsLeftUntouchedByLaterFills)
{
    QImage image = MakeSolid(40, 30, Qt::white);
    TGPRegion region;
    region.MakeEmpty();
    region.Union(TGPRect{5, 5, 10, 10});
    region.Union(TGPRect{20, 5, 3, 3});
    {
        QPainter g(&image);
        // The exclusion is set before the fill. Columns 5 to 14 and 20 to 22 stay white, while
        // columns 4 and 15 turn blue.
        ExcludeClipRegion(g, region);
        g.fillRect(QRect(0, 0, 40, 30), Qt::blue);
    }
    EXPECT_EQ(PixelAt(image, 5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 14, 14), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 22, 7), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 15, 14), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 4, 5), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 39, 29), qRgb(0, 0, 255));

    // Set, then exclude inside the set clip: only the rest of the set area.
    QImage second = MakeSolid(40, 30, Qt::white);
    {
        QPainter g(&second);
        TGPRegion clip;
        clip.MakeEmpty();
        clip.Union(TGPRect{0, 0, 20, 30});
        // The clip is set first and the exclusion then cuts into it. Only the part of columns 0 to
        // 19 outside the excluded rectangles turns red, and (25, 20), which lies outside the set
        // clip, stays white.
        SetClipRegion(g, clip);
        ExcludeClipRegion(g, region);
        g.fillRect(QRect(0, 0, 40, 30), Qt::red);
    }
    EXPECT_EQ(PixelAt(second, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(second, 10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(second, 25, 20), qRgb(255, 255, 255));

    // Excluding an unbounded region leaves nothing to draw on.
    QImage third = MakeSolid(10, 10, Qt::white);
    {
        QPainter g(&third);
        // A default TGPRegion is unbounded, so excluding it takes away every pixel.
        ExcludeClipRegion(g, TGPRegion());
        g.fillRect(QRect(0, 0, 10, 10), Qt::red);
    }
    EXPECT_TRUE(SamePixels(third, MakeSolid(10, 10, Qt::white)));
}

TEST(GdiDrawTest, GradientRunsFromFirstToSecondColourAlongTheAngle)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // Angle 0 runs left to right, so every column holds one colour.
    const QImage across =
        FillWith(MakeLinearGradientBrush(QRectF(0, 0, 100, 50), red, blue, 0), 100, 50);
    ExpectNear(PixelAt(across, 0, 25), qRgb(255, 0, 0), 4, "left");
    ExpectNear(PixelAt(across, 99, 25), qRgb(0, 0, 255), 4, "right");
    ExpectNear(PixelAt(across, 50, 0), PixelAt(across, 50, 49), 1, "columns are uniform");

    const QImage down =
        FillWith(MakeLinearGradientBrush(QRectF(0, 0, 100, 50), red, blue, 90), 100, 50);
    // The tolerance is wider here because the 50 rows give about five levels per row, against
    // about two and a half per column across 100 columns. A pixel-centre sample therefore lands
    // further from the end colour.
    ExpectNear(PixelAt(down, 50, 0), qRgb(255, 0, 0), 7, "top");
    ExpectNear(PixelAt(down, 50, 49), qRgb(0, 0, 255), 7, "bottom");
    ExpectNear(PixelAt(down, 0, 20), PixelAt(down, 99, 20), 1, "rows are uniform");

    const QImage back =
        FillWith(MakeLinearGradientBrush(QRectF(0, 0, 100, 50), red, blue, 180), 100, 50);
    // 180 degrees reverses the direction, so the second colour is at the left edge.
    ExpectNear(PixelAt(back, 0, 25), qRgb(0, 0, 255), 4, "reversed left");
}

TEST(GdiDrawTest, GradientAngleIsNotScaledWithTheRectangle)
{
    // At 45 degrees on a 200 x 50 rectangle the lines of equal colour are
    // perpendicular to the true 45-degree direction (x + y constant), not
    // to the rectangle's diagonal.
    const QImage image = FillWith(
        MakeLinearGradientBrush(QRectF(0, 0, 200, 50), QColor(255, 0, 0), QColor(0, 0, 255), 45),
        200, 50);
    // Both pairs of points lie on lines where x + y is constant. They would differ if the angle
    // were stretched to the 200 x 50 rectangle's diagonal.
    ExpectNear(PixelAt(image, 100, 0), PixelAt(image, 60, 40), 2, "x + y = 100");
    ExpectNear(PixelAt(image, 140, 10), PixelAt(image, 110, 40), 2, "x + y = 150");
    // Going from x + y = 100 to x + y = 150 must lose more than 40 levels of red. This proves the
    // gradient actually changes along 45 degrees.
    EXPECT_GT(qRed(PixelAt(image, 100, 0)), qRed(PixelAt(image, 140, 10)) + 40);
    // The start and end lines pass through the outer corners.
    ExpectNear(PixelAt(image, 0, 0), qRgb(255, 0, 0), 6, "first corner");
    // Tolerance 6 allows for the sample being taken at the pixel centre, half a pixel in from the
    // exact corner.
    ExpectNear(PixelAt(image, 199, 49), qRgb(0, 0, 255), 6, "last corner");
}

TEST(GdiDrawTest, FontEmIsInPixelsWithTheStyleSum)
{
    QImage image = MakeSolid(10, 10, Qt::white);
    // The em is given in pixels, so QFontInfo reports the same number as a pixel size.
    const QFont f12 = MakePixelFont("DejaVu Sans", 12, FontStyleRegular, &image);
    EXPECT_EQ(QFontInfo(f12).pixelSize(), 12);
    // Styles combine as a bit sum: bold plus underline sets only those two flags.
    const QFont f30 = MakePixelFont("DejaVu Sans", 30, FontStyleBold | FontStyleUnderline, &image);
    EXPECT_EQ(QFontInfo(f30).pixelSize(), 30);
    EXPECT_TRUE(f30.bold());
    EXPECT_FALSE(f30.italic());
    EXPECT_TRUE(f30.underline());
    EXPECT_FALSE(f30.strikeOut());
    // Style 15 sets all four flags, and a null paint device is accepted.
    const QFont all = MakePixelFont("DejaVu Sans", 10, 15, nullptr);
    EXPECT_TRUE(all.bold() && all.italic() && all.underline() && all.strikeOut());

    // Leading and trailing blanks and control characters such as \x01 are cut, while the inner
    // space stays.
    EXPECT_EQ(TrimFamilyName(QString::fromUtf8(" \t Arial Black\r\n\x01")),
              QStringLiteral("Arial Black"));
    // A name made only of blanks becomes an empty string.
    EXPECT_EQ(TrimFamilyName(QStringLiteral("   ")), QString());
}

TEST(GdiDrawTest, TextIsClippedToTheLayoutRectangleAndWrapped)
{
    QImage image = MakeSolid(200, 100, Qt::white);
    const QFont font = MakePixelFont("DejaVu Sans", 20, FontStyleBold, &image);
    {
        QPainter g(&image);
        // One line of the text is wider than the 60-pixel layout rectangle (10,10 to 70,60), so
        // the words must wrap and anything past the rectangle must be clipped.
        DrawStringInRect(g, QStringLiteral("WWWW WWWW WWWW WWWW"), font, QRectF(10, 10, 60, 50),
                         QBrush(Qt::black));
    }
    int inkOutside = 0;
    int inkInside = 0;
    int inkSecondLine = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // On a white background with a black brush, a pixel counts as ink when its red falls
            // below half.
            const bool ink = qRed(PixelAt(image, x, y)) < 128;
            const bool inside = x >= 10 && x < 70 && y >= 10 && y < 60;
            inkOutside += ink && !inside ? 1 : 0;
            inkInside += ink && inside ? 1 : 0;
            // Rows from 35 down lie below a single 20-pixel line that starts at row 10, so ink
            // there means a second line.
            inkSecondLine += ink && inside && y >= 35 ? 1 : 0;
        }
    }
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(inkInside, 100);
    EXPECT_GT(inkSecondLine, 20); // the words wrap onto a second line
}
