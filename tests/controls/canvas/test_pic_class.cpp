// The picture, frame and text objects: fitting and centring on load, the
// frame's transparent pixels, effects turning a picture about its corner,
// scaled drawing and the pixel-sized gradient text.

#include "FontOption.h"
#include "FrameClass.h"
#include "GdiDraw.h"
#include "GeometricEffects.h"
#include "PicClass.h"
#include "TextClass.h"

#include "TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white ARGB32 image, so every pixel the object under test does not paint reads as pure white in
// the checks below.
QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Bold 12-point DejaVu Sans, red to blue at an angle of 30; the pixel test further down builds the
// same font and gradient by hand, so a change here needs the same change there.
TFontOption MakeOption()
{
    TFontOption option;
    option.Font.setFamily("DejaVu Sans");
    option.Font.setPointSize(12);
    option.Font.setBold(true);
    option.SetColor1(MakeColorRef(255, 0, 0));
    option.SetColor2(MakeColorRef(0, 0, 255));
    option.SetAngle(30);
    return option;
}

} // namespace

// ---------------------------------------------------------------------------
// Pictures

TEST(PicClassTest, LoadFitsIntoTheBoxAndTruncatesTheCentring)
{
    TTempDir dir;
    const QString file = dir.file("wide.png");
    ASSERT_TRUE(MakeSolid(1000, 500, QColor(0, 0, 255)).save(file));
    TPicClass picture(nullptr);
    // The 1000 x 500 picture fitted into a 64 x 64 box keeping its aspect becomes 64 x 32;
    // centring it in the 401 x 300 rectangle gives 100 + 337 / 2 = 268.5, truncated to 268, and
    // 100 + 268 / 2 = 234.
    picture.LoadFromFile(file, 64, 64, TGPRect{100, 100, 401, 300}, false);
    EXPECT_EQ(picture.GetRect(), (TGPRect{268, 234, 64, 32}));
    EXPECT_TRUE(picture.Loaded);
    // Only the rectangle is fitted: the bitmap keeps the file's full size.
    EXPECT_EQ(picture.GetBitmap()->size(), QSize(1000, 500));
    // The region is the rectangle (not selected: no handles).
    EXPECT_TRUE(picture.GetRegion().IsVisible(268, 234));
    // One pixel left of the rectangle lies outside the region, so the region starts exactly at the
    // rectangle's edge.
    EXPECT_FALSE(picture.GetRegion().IsVisible(267, 234));

    TPicClass fromImage(nullptr);
    fromImage.LoadFromImage(MakeSolid(1000, 500, QColor(0, 0, 255)), 64, 64,
                            TGPRect{100, 100, 401, 300}, false);
    EXPECT_EQ(fromImage.GetRect(), (TGPRect{268, 234, 64, 32}));
    EXPECT_TRUE(fromImage.Loaded);
}

TEST(PicClassTest, UndecodableFileLeavesThePictureAsItWas)
{
    TTempDir dir;
    const QString good = dir.file("good.png");
    ASSERT_TRUE(MakeSolid(100, 50, QColor(0, 0, 255)).save(good));
    const QString bad = dir.write("bad.png", "no picture here");

    TPicClass empty(nullptr);
    // Loading an undecodable file throws, and a picture that never loaded keeps Loaded false and
    // the 0, 0, 1 x 1 rectangle it started with.
    EXPECT_ANY_THROW(empty.LoadFromFile(bad, 64, 64, TGPRect{0, 0, 64, 64}, false));
    EXPECT_FALSE(empty.Loaded);
    EXPECT_EQ(empty.GetRect(), (TGPRect{0, 0, 1, 1}));

    TPicClass picture(nullptr);
    picture.LoadFromFile(good, 100, 50, TGPRect{0, 0, 100, 50}, false);
    // A failed load after a good one keeps the earlier rectangle and bitmap, so a bad file cannot
    // leave a half-loaded picture.
    EXPECT_ANY_THROW(picture.LoadFromFile(bad, 64, 64, TGPRect{0, 0, 64, 64}, false));
    EXPECT_EQ(picture.GetRect(), (TGPRect{0, 0, 100, 50}));
    EXPECT_EQ(picture.GetBitmap()->size(), QSize(100, 50));
}

TEST(PicClassTest, QuarterTurnTurnsAboutTheTopLeftCorner)
{
    TPicClass picture(nullptr);
    picture.LoadFromImage(MakeGradient(300, 200), 300, 200, TGPRect{10, 20, 300, 200}, false);
    ASSERT_EQ(picture.GetRect(), (TGPRect{10, 20, 300, 200}));
    // The quarter turn swaps width and height while X and Y stay at 10, 20; Undo and Redo swap
    // them back and forth.
    EXPECT_TRUE(picture.ApplyEffect(std::make_unique<TRotate90>()));
    EXPECT_EQ(picture.GetRect(), (TGPRect{10, 20, 200, 300}));
    picture.Undo();
    EXPECT_EQ(picture.GetRect(), (TGPRect{10, 20, 300, 200}));
    picture.Redo();
    EXPECT_EQ(picture.GetRect(), (TGPRect{10, 20, 200, 300}));

    // Nothing to change on an empty picture: nothing recorded.
    TPicClass empty(nullptr);
    // With no picture loaded the effect is refused with false, and the history stays at zero
    // entries.
    EXPECT_FALSE(empty.ApplyEffect(std::make_unique<TFlipX>()));
    EXPECT_EQ(empty.Image->GetHistoryCount(), 0);
}

TEST(PicClassTest, NewPictureStartsWithAnEmptyHistory)
{
    TPicClass picture(nullptr);
    picture.LoadFromImage(MakeGradient(40, 30), 40, 30, TGPRect{0, 0, 40, 30}, false);
    picture.ApplyEffect(std::make_unique<TFlipX>());
    ASSERT_EQ(picture.Image->GetHistoryCount(), 1);
    // Loading a new image resets the history to no entries and an index of -1, dropping the
    // earlier flip.
    picture.LoadFromImage(MakeSolid(40, 30, QColor(0, 255, 0)), 40, 30, TGPRect{0, 0, 40, 30},
                          false);
    EXPECT_EQ(picture.Image->GetHistoryCount(), 0);
    EXPECT_EQ(picture.Image->GetHistoryIndex(), -1);
    // An undo has nothing to step back.
    picture.Undo();
    // Undo with an empty history changes nothing: the newly loaded green stays at the first pixel.
    EXPECT_EQ(PixelAt(*picture.Image->GetDisplayImage(), 0, 0), qRgb(0, 255, 0));
}

TEST(PicClassTest, DrawScaledTruncatesTowardZero)
{
    TPicClass picture(nullptr);
    picture.LoadFromImage(MakeSolid(10, 10, QColor(0, 0, 255)), 10, 10, TGPRect{0, 0, 10, 10},
                          false);
    // Against offsets of 100, 100 the picture sits 5 pixels left of the origin and level with it.
    picture.X = 95;
    picture.Y = 100;
    QImage target = Blank(60, 60);
    {
        QPainter g(&target);
        // (95 - 100) x 2.5 = -12.5 -> -12; 10 x 2.5 = 25: columns -12 .. 12.
        picture.DrawScaled(g, 100, 100, 2.5);
    }
    // Columns -12 to 12 are blue, so 12 is the last blue column and 13 is white.
    EXPECT_EQ(PixelAt(target, 12, 5), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 13, 5), qRgb(255, 255, 255));
    // Rows run from (100 - 100) x 2.5 = 0 over 25 pixels, so 24 is the last blue row.
    EXPECT_EQ(PixelAt(target, 5, 24), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 5, 25), qRgb(255, 255, 255));

    // A negative scale draws at the object's own size.
    QImage plain = Blank(60, 60);
    {
        QPainter g(&plain);
        // With offsets 90, 90 the picture lands at 5, 10 and covers columns 5 to 14 and rows 10 to
        // 19.
        picture.DrawScaled(g, 90, 90, -1);
    }
    EXPECT_EQ(PixelAt(plain, 5, 10), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(plain, 14, 19), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(plain, 15, 19), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------------------
// The frame

TEST(FrameClassTest, LoadStretchesAndRoundsTheCentringToEven)
{
    TTempDir dir;
    const QString file = dir.file("frame.png");
    ASSERT_TRUE(MakeSolid(50, 80, QColor(255, 0, 0)).save(file));
    TFrameClass frame(nullptr);
    EXPECT_FALSE(frame.KeepAspect);
    // The 50 x 80 picture is stretched to 400 x 300 regardless of its aspect; the 101 spare pixels
    // give a half of 50.5, which becomes 50.
    frame.LoadFromFile(file, 400, 300, TGPRect{0, 0, 501, 300}, true);
    EXPECT_EQ(frame.GetRect(), (TGPRect{50, 0, 400, 300}));
    EXPECT_EQ(frame.Image->GetDisplayImage()->size(), QSize(400, 300));
    // With 103 spare pixels the half is 51.5, which becomes 52: halves go to the even neighbour
    // rather than always down.
    frame.LoadFromFile(file, 400, 300, TGPRect{0, 0, 503, 300}, true);
    EXPECT_EQ(frame.GetRect(), (TGPRect{52, 0, 400, 300}));

    // A file that cannot be decoded: the requested rectangle, an empty picture.
    const QString bad = dir.write("bad.png", "nothing");
    // An undecodable frame does not throw; it counts as loaded, takes the requested rectangle and
    // has no opaque pixel to hit.
    frame.LoadFromFile(bad, 200, 100, TGPRect{0, 0, 200, 100}, true);
    EXPECT_TRUE(frame.Loaded);
    EXPECT_EQ(frame.GetRect(), (TGPRect{0, 0, 200, 100}));
    EXPECT_FALSE(frame.HitTest(10, 10));
}

TEST(FrameClassTest, TransparentPixelsAreNotTakenHandlesAre)
{
    QImage picture = MakeSolid(100, 100, QColor(255, 0, 0));
    // Columns and rows 10 to 89 become fully transparent, leaving a 10-pixel opaque border.
    for (int y = 10; y < 90; ++y) {
        for (int x = 10; x < 90; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    TFrameClass frame(nullptr);
    frame.LoadFromImage(picture, 100, 100, TGPRect{20, 20, 100, 100}, false);
    ASSERT_EQ(frame.GetRect(), (TGPRect{20, 20, 100, 100}));
    // Picture and rectangle are both 100 square, so (25, 25) is picture pixel (5, 5) in the opaque
    // border and (70, 70) is pixel (50, 50) in the opening.
    EXPECT_TRUE(frame.HitTest(25, 25));
    EXPECT_FALSE(frame.HitTest(70, 70));
    // The rectangle covers 20 to 119, so 120 is already outside it.
    EXPECT_FALSE(frame.HitTest(120, 70));
    // While selected, the parts of handles 4 (centred on (119, 70)) and 6
    // (on (70, 119)) outside the rectangle are taken too; the opening is not.
    EXPECT_FALSE(frame.HitTest(121, 70));
    // Selection adds the handle squares to the hit area; they reach 2 pixels beyond the edge, so
    // 121 is taken while the transparent opening is still refused.
    frame.SetSelected(true);
    EXPECT_TRUE(frame.HitTest(121, 70));
    EXPECT_TRUE(frame.HitTest(70, 121));
    EXPECT_FALSE(frame.HitTest(70, 70));
}

// ---------------------------------------------------------------------------
// Text

TEST(TextClassTest, SetTextCopiesTheOptionAndKeepsTheRectangleGiven)
{
    TFontOption option = MakeOption();
    TTextClass text(nullptr);
    EXPECT_FALSE(text.KeepAspect);
    // The arguments after the text and option are width, height, X and Y, as the rectangle check
    // shows.
    text.SetTextAt("Hi", option, 200, 40, 7, 9);
    // Changing the caller's option afterwards must not reach the text, which holds its own copy.
    option.SetColor1(MakeColorRef(1, 2, 3));
    option.Font.setItalic(true);
    EXPECT_EQ(text.GetText(), "Hi");
    EXPECT_EQ(text.GetRect(), (TGPRect{7, 9, 200, 40}));
    EXPECT_EQ(text.GetFontOption().Color1, MakeColorRef(255, 0, 0));
    EXPECT_EQ(text.GetFontOption().Color2, MakeColorRef(0, 0, 255));
    EXPECT_EQ(text.GetFontOption().Angle, 30);
    EXPECT_EQ(text.GetFontOption().StyleSum(), FontStyleBold);

    // SetText keeps the position 7, 9 from before, takes the new width and height, and copies the
    // option that is now italic.
    text.SetText("Other", option, 120, 30);
    EXPECT_EQ(text.GetRect(), (TGPRect{7, 9, 120, 30}));
    EXPECT_EQ(text.GetFontOption().StyleSum(), FontStyleBold + FontStyleItalic);
}

TEST(TextClassTest, PointSizeIsAnEmInPixelsAndScalesWithTheExport)
{
    const TFontOption option = MakeOption();
    TTextClass text(nullptr);
    text.SetTextAt("Framed text", option, 150, 40, 30, 20);

    QImage drawn = Blank(200, 100);
    {
        QPainter g(&drawn);
        // Paint must give exactly what drawing the string with a 12-pixel font and the gradient
        // over the text's rectangle gives.
        text.Paint(g);
    }
    QImage expected = Blank(200, 100);
    {
        QPainter g(&expected);
        const QRectF layout(30, 20, 150, 40);
        DrawStringInRect(g, "Framed text",
                         MakePixelFont("DejaVu Sans", 12, FontStyleBold, &expected), layout,
                         MakeLinearGradientBrush(layout, QColor(255, 0, 0), QColor(0, 0, 255), 30));
    }
    EXPECT_TRUE(SamePixels(drawn, expected));
    // Guards against both images being blank, which would also compare equal.
    EXPECT_NE(MaxChannelDifference(drawn, Blank(200, 100)), 0);

    // Exported at scale 1 with the offsets of a frame at (10, 10): the same
    // pixels, moved by the offset.
    QImage exported = Blank(200, 100);
    {
        QPainter g(&exported);
        // Offsets 10, 10 move the text from 30, 20 to 20, 10, so the export equals the screen
        // shifted by 10 pixels.
        text.DrawScaled(g, 10, 10, 1.0);
    }
    EXPECT_TRUE(SamePixels(exported.copy(0, 0, 180, 90), drawn.copy(10, 10, 180, 90)));

    // At scale 2: a 24-pixel em in the doubled layout rectangle.
    QImage twice = Blank(400, 200);
    {
        QPainter g(&twice);
        text.DrawScaled(g, 10, 10, 2.0);
    }
    QImage twiceExpected = Blank(400, 200);
    {
        QPainter g(&twiceExpected);
        // At scale 2 the rectangle becomes (30 - 10) x 2 = 40, (20 - 10) x 2 = 20, 300 x 80, and
        // the font becomes 24 pixels.
        const QRectF layout(40, 20, 300, 80);
        DrawStringInRect(g, "Framed text",
                         MakePixelFont("DejaVu Sans", 24, FontStyleBold, &twiceExpected), layout,
                         MakeLinearGradientBrush(layout, QColor(255, 0, 0), QColor(0, 0, 255), 30));
    }
    EXPECT_TRUE(SamePixels(twice, twiceExpected));
}
