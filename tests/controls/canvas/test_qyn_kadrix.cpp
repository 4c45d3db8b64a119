// The composition canvas: layers, painting, mouse routing, composing, saving,
// effects and the canvas-wide undo list.

#include "QynKadrix.h"

#include "ColorEffects.h"
#include "FrameMakerBase.h"
#include "GeometricEffects.h"
#include "RectTools.h"
#include "UniFuncs.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// White background colour; the pixel constants are what the checks expect from each layer: red
// frame band, green photo, blue clip-art.
const TColorRef White = MakeColorRef(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb WhitePixel = qRgb(255, 255, 255);

// A frame picture: an opaque red band of Band pixels around a transparent
// opening.
QImage MakeFramePicture(int w, int h, int band)
{
    // Rows and columns from Band to size - Band - 1 become the transparent opening.
    QImage image = MakeSolid(w, h, QColor(255, 0, 0));
    for (int y = band; y < h - band; ++y) {
        for (int x = band; x < w - band; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return image;
}

// Renders a solid picture of a fixed size, whatever size it was asked for.
class TFixedMaker : public TFrameMakerBase
{
public:
    // The size is kept so that Render can ignore the size of the bitmap passed in.
    TFixedMaker(int w, int h) : m_w(w), m_h(h) {}
    // No added size and no bands, so the canvas gets nothing but the rendered picture.
    int32_t GetAddedWidth() const override { return 0; }
    int32_t GetAddedHeight() const override { return 0; }
    int32_t GetTopBand() const override { return 0; }
    int32_t GetLeftBand() const override { return 0; }
    // Replaces the bitmap outright with a w x h picture with a 20-pixel band.
    void Render(QImage& bitmap) override { bitmap = MakeFramePicture(m_w, m_h, 20); }
    void LoadFromFile(const QString&) override {}
    void SaveToFile(const QString&) override {}

private:
    int m_w;
    int m_h;
};

// The quantisation values of every table in a JPEG file.
std::vector<int> QuantisationValues(const QByteArray& jpeg)
{
    std::vector<int> values;
    // Starts after the two-byte start-of-image marker; each segment is a 0xFF byte, a marker code
    // and a big-endian length that counts itself but not the marker.
    int i = 2;
    while (i + 4 <= jpeg.size()) {
        // Anything but a marker byte here ends the walk, so malformed data yields the values read
        // so far.
        if (uchar(jpeg[i]) != 0xFF)
            break;
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // Start of scan: compressed data follows, so no more tables can come.
        if (marker == 0xDA)
            break;
        // A quantisation segment can hold several tables back to back up to its end.
        if (marker == 0xDB) {
            int p = i + 4;
            const int end = i + 2 + length;
            while (p < end) {
                // The high nibble of a table's first byte says whether its 64 values take one byte
                // or two.
                const bool wide = (uchar(jpeg[p]) >> 4) != 0;
                ++p;
                for (int k = 0; k < 64; ++k) {
                    values.push_back(wide ? (uchar(jpeg[p]) << 8) | uchar(jpeg[p + 1])
                                          : uchar(jpeg[p]));
                    p += wide ? 2 : 1;
                }
            }
        }
        // The next segment starts after the two marker bytes and the span the length covers.
        i += 2 + length;
    }
    return values;
}

// A brightness change (contrast 0, gamma 1).
std::unique_ptr<TColorAdjust> Brightness(int value)
{
    // Only the brightness is changed; a gamma of 1 leaves the other tones as they are.
    auto effect = std::make_unique<TColorAdjust>();
    effect->SetBrightness(value);
    effect->SetGamma(1.0);
    return effect;
}

class QynKadrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An 800 x 600 canvas gives a default box of 640 x 480, which the fixture asserts before
        // any test relies on it.
        SetAppCursor(Qt::ArrowCursor);
        Canvas = std::make_unique<TQynKadrix>();
        Canvas->SetBKColor(White);
        Canvas->resize(800, 600);
        // Shown and exposed so that grab, the simulated mouse and the resize handling work on a
        // real window.
        Canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Canvas.get()));
        ASSERT_EQ(Canvas->DefaultBoxWidth, 640);
        ASSERT_EQ(Canvas->DefaultBoxHeight, 480);
    }
    void TearDown() override
    {
        // The canvas is destroyed first, then the cursor is reset so the next test starts with the
        // plain arrow.
        Canvas.reset();
        SetAppCursor(Qt::ArrowCursor);
    }

    QString SavePicture(const QString& name, const QImage& image)
    {
        const QString path = Dir.file(name);
        // EXPECT rather than ASSERT, as gtest's fatal assertions only work in functions returning
        // void.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Frame (80, 60, 640, 480) with a 64 x 48 red band; a green photo at the
    // same rectangle.
    void LoadScene()
    {
        // A 100 x 100 picture with a 10-pixel band stretched to 640 x 480 at (800 - 640) / 2 = 80
        // and (600 - 480) / 2 = 60, so the band is 64 wide at the sides and 48 high at top and
        // bottom.
        Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
        // The 800 x 600 photo has the box's aspect, so fitting gives the same 640 x 480 rectangle.
        Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(800, 600, QColor(0, 255, 0))));
        ASSERT_EQ(Canvas->GetFrameRect(), (TGPRect{80, 60, 640, 480}));
        ASSERT_EQ(Canvas->Photo->GetRect(), (TGPRect{80, 60, 640, 480}));
    }
    TPicClass* AddClipArt(const QImage& picture)
    {
        // Each clip-art gets its own file name, so a later one never overwrites a file an earlier
        // one was loaded from.
        Canvas->AddClipArt(SavePicture(QStringLiteral("clip%1.png").arg(++ClipArtCount), picture));
        // The new clip-art is the last overlay; the cast gives null if it is not a picture.
        return dynamic_cast<TPicClass*>(Canvas->Overlays.back().get());
    }
    // Converted to ARGB32 so pixels compare with the qRgb constants and with the fresh screens.
    QImage Screen() { return Canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // What a canvas built afresh shows with LoadScene's photo, the frame
    // picture stretched to Rect and selected, and whatever More adds.
    QImage FreshScreen(const QString& framePicture, const TGPRect& rect,
                       const std::function<void(TQynKadrix&)>& more = {})
    {
        // A second, independent canvas with the same size and background, built straight into the
        // wanted state and destroyed on return.
        TQynKadrix fresh;
        fresh.SetBKColor(White);
        fresh.resize(800, 600);
        fresh.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        // Reuses the photo LoadScene saved, so both canvases show the same photo.
        fresh.OpenPhoto(Dir.file("photo.png"));
        fresh.Frame->LoadFromFile(framePicture, rect.Width, rect.Height, rect, true);
        // Selected as the frame is on the main canvas, so its marks appear in both grabs.
        fresh.Frame->SetSelected(true);
        if (more)
            more(fresh);
        return fresh.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The user's way to a turned frame: shrink the frame by its lower-right
    // handle to 440 x 180, load a PNG frame into it, click its band and turn
    // it right, with the canvas painted before the turn. Returns the turned
    // frame picture, saved, for a fresh canvas to load.
    QString TurnAShrunkFrame()
    {
        LoadScene();
        // (85, 300) lies in the frame's left band, which takes the press.
        Click({85, 300});
        EXPECT_TRUE(Canvas->Frame->Selected);
        // Hover on handle 7 at the lower-right corner first, then drag it 200 left and 300 up: 640
        // - 200 = 440 wide and 480 - 300 = 180 high.
        Move({719, 539});
        Press({719, 539});
        Move({519, 239});
        Release({519, 239});
        EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{80, 60, 440, 180}));
        // A band with a blue corner, so that the turn shows.
        QImage picture = MakeFramePicture(100, 60, 8);
        // A blue 30 x 8 corner makes the picture lopsided, so a turned result differs from an
        // unturned one.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 30; ++x)
                picture.setPixel(x, y, Blue);
        // The new PNG frame is stretched to the shrunk 440 x 180 rectangle.
        Canvas->LoadFrame(SavePicture("turn.png", picture));
        // (85, 100) is in the left band of the shrunk frame, which selects it.
        Click({85, 100});
        EXPECT_TRUE(Canvas->Frame->Selected);
        Screen();
        Canvas->ApplyEffect(std::make_unique<TRotate90>());
        // The turn keeps the top-left corner at 80, 60 and swaps the sides.
        EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{80, 60, 180, 440}));
        // The same quarter turn done by Qt, saved so that a fresh canvas can load the turned frame
        // directly.
        return SavePicture("turned.png", picture.transformed(QTransform().rotate(90)));
    }

    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(Canvas.get(), b, Qt::NoModifier, p);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Canvas.get(), b, Qt::NoModifier, p);
    }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        Press(p, b);
        Release(p, b);
    }
    void Move(QPoint p) { QTest::mouseMove(Canvas.get(), p); }
    // A click, then a double-click press and its release, the order in which a real double click
    // arrives.
    void DoubleClick(QPoint p)
    {
        QTest::mouseClick(Canvas.get(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(Canvas.get(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(Canvas.get(), Qt::LeftButton, Qt::NoModifier, p);
    }

    TTempDir Dir;
    std::unique_ptr<TQynKadrix> Canvas;
    int ClipArtCount = 0;
};

struct TEventRecord
{
    // The last call's sender and position, plus how many calls came.
    TRectBase* Sender = nullptr;
    int X = 0;
    int Y = 0;
    int Count = 0;
};

auto Recorder(TEventRecord& record)
{
    // Captures the record by reference, so it must stay alive for as long as the canvas may call
    // the handler.
    return [&record](TRectBase* sender, int x, int y) {
        record.Sender = sender;
        record.X = x;
        record.Y = y;
        ++record.Count;
    };
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and size

TEST_F(QynKadrixTest, NewCanvasHoldsEmptyLayers)
{
    TQynKadrix fresh;
    // Never resized, the canvas keeps the 500 x 300 box it starts with.
    EXPECT_EQ(fresh.DefaultBoxWidth, 500);
    EXPECT_EQ(fresh.DefaultBoxHeight, 300);
    EXPECT_FALSE(fresh.Frame->Loaded);
    EXPECT_FALSE(fresh.Photo->Loaded);
    EXPECT_TRUE(fresh.Photo->KeepAspect);
    EXPECT_FALSE(fresh.Frame->KeepAspect);
    EXPECT_EQ(fresh.UndoIndex, -1);
    EXPECT_FALSE(fresh.CanUndo());
    EXPECT_FALSE(fresh.CanRedo());
    EXPECT_FALSE(fresh.PreviewMode);
    // Tracking is on from the start, so hovering over handles reaches the canvas without a button
    // held.
    EXPECT_TRUE(fresh.hasMouseTracking());
}

TEST_F(QynKadrixTest, ResizingSetsTheDefaultBoxTruncated)
{
    Canvas->resize(1000, 700);
    // processEvents lets the resize event reach the canvas, which recomputes the box.
    QApplication::processEvents();
    // 80 percent of each side: 1000 gives 800 and 700 gives 560.
    EXPECT_EQ(Canvas->DefaultBoxWidth, 800);
    EXPECT_EQ(Canvas->DefaultBoxHeight, 560);
    Canvas->resize(333, 333);
    QApplication::processEvents();
    // 333 x 0.8 = 266.4, truncated to 266.
    EXPECT_EQ(Canvas->DefaultBoxWidth, 266);
    EXPECT_EQ(Canvas->DefaultBoxHeight, 266);
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(QynKadrixTest, OnlyTheBackgroundShowsUntilAFrameIsLoaded)
{
    // With a photo but no frame nothing but the background is painted.
    Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(800, 600, QColor(0, 255, 0))));
    const QImage screen = Screen();
    EXPECT_TRUE(SamePixels(screen, MakeSolid(800, 600, QColor(255, 255, 255))));
}

TEST_F(QynKadrixTest, SceneIsClippedToTheFrame)
{
    LoadScene();
    // A photo larger than the frame shows only inside the frame rectangle.
    Canvas->Photo->SetRect(TGPRect{0, 0, 800, 600});
    Canvas->Photo->UpdateRegion();
    const QImage screen = Screen();
    // All four points lie outside the frame's 80 to 719 by 60 to 539, where the photo must be
    // clipped away.
    EXPECT_EQ(PixelAt(screen, 40, 30), WhitePixel);
    EXPECT_EQ(PixelAt(screen, 79, 300), WhitePixel);
    EXPECT_EQ(PixelAt(screen, 720, 300), WhitePixel);
    EXPECT_EQ(PixelAt(screen, 400, 540), WhitePixel);
    // The frame's band, and the photo through its opening.
    EXPECT_EQ(PixelAt(screen, 90, 300), Red);
    EXPECT_EQ(PixelAt(screen, 400, 300), Green);
}

TEST_F(QynKadrixTest, SelectedFrameShowsItsMarksInTheMargin)
{
    LoadScene();
    Canvas->Frame->SetSelected(true);
    const QImage screen = Screen();
    // Handle 0 of the frame is centred on (80, 60): its square reaches (78, 58).
    EXPECT_EQ(PixelAt(screen, 78, 58), qRgb(0, 0, 0));
    // (77, 58) lies one pixel beyond the handle square and shows the background.
    EXPECT_EQ(PixelAt(screen, 77, 58), WhitePixel);
    // Handle 7 is centred on (719, 539) and reaches (721, 541).
    EXPECT_EQ(PixelAt(screen, 721, 541), qRgb(0, 0, 0));
}

TEST_F(QynKadrixTest, PreviewModeShowsOnlyThePhoto)
{
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // A tall photo: fitted to 320 x 480 at (240, 60).
    Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(200, 300, QColor(0, 255, 0))));
    ASSERT_EQ(Canvas->Photo->GetRect(), (TGPRect{240, 60, 320, 480}));
    // A 64 x 64 blue clip-art centred on the frame, covering the middle pixel (400, 300).
    AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));

    QImage screen = Screen();
    EXPECT_EQ(PixelAt(screen, 100, 300), Red);
    EXPECT_EQ(PixelAt(screen, 400, 300), Blue);

    Canvas->SetPreviewMode(true);
    const auto darker = Brightness(-255);
    // The preview changes only the photo's preview bitmap and records no undo step.
    Canvas->PreviewPhotoEffect(*darker);
    screen = Screen();
    // The frame band and the columns beside the photo at 239 and 560 show the background: preview
    // mode hides the frame.
    EXPECT_EQ(PixelAt(screen, 100, 300), WhitePixel);
    EXPECT_EQ(PixelAt(screen, 239, 300), WhitePixel);
    EXPECT_EQ(PixelAt(screen, 560, 300), WhitePixel);
    // The photo's preview where the overlay was.
    EXPECT_EQ(PixelAt(screen, 400, 300), PixelAt(*Canvas->Photo->Image->GetPreviewBitmap(), 0, 0));
    // The preview pixel differs from the original green, so the effect reached what is shown.
    EXPECT_NE(PixelAt(screen, 400, 300), Green);
    // Nothing was recorded.
    EXPECT_FALSE(Canvas->CanUndo());

    Canvas->SetPreviewMode(false);
    // Leaving preview mode shows the frame band again and the unchanged green photo left of the
    // clip-art.
    screen = Screen();
    EXPECT_EQ(PixelAt(screen, 100, 300), Red);
    EXPECT_EQ(PixelAt(screen, 300, 300), Green);
}

TEST_F(QynKadrixTest, PreviewModeWithoutAPhotoShowsTheBackground)
{
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // Preview mode with only a frame: the frame is hidden and there is no photo to show.
    Canvas->SetPreviewMode(true);
    EXPECT_TRUE(SamePixels(Screen(), MakeSolid(800, 600, QColor(255, 255, 255))));
}

TEST_F(QynKadrixTest, TurnedFrameRepaintsLikeAFreshCanvas)
{
    const QString turned = TurnAShrunkFrame();
    // After the turn, its undo and its redo, each screen must equal a canvas loaded directly with
    // the matching picture, so no pixels of the other shape may remain.
    EXPECT_TRUE(SamePixels(Screen(), FreshScreen(turned, {80, 60, 180, 440})));
    Canvas->Undo();
    EXPECT_TRUE(SamePixels(Screen(), FreshScreen(Dir.file("turn.png"), {80, 60, 440, 180})));
    Canvas->Redo();
    EXPECT_TRUE(SamePixels(Screen(), FreshScreen(turned, {80, 60, 180, 440})));
}

TEST_F(QynKadrixTest, TextAppliedAfterAnUndoWithAClipArtSelectedIsPainted)
{
    TurnAShrunkFrame();
    const QString clipFile = SavePicture("clip.png", MakeSolid(64, 64, QColor(0, 0, 255)));
    Canvas->AddClipArt(clipFile);
    // The clip-art is centred on the turned frame (80, 60, 180 x 440) at 80 + 58 = 138, 60 + 188 =
    // 248, with (170, 280) inside it.
    Click({170, 280});
    ASSERT_TRUE(Canvas->Overlays.back()->Selected);
    // The undo turns the frame back while the clip-art stays selected; the
    // text then lands at the centre of the frame, where the turned frame was
    // not.
    Canvas->Undo();
    TFontOption option;
    option.SetColor1(MakeColorRef(0, 0, 0));
    const QString text = QStringLiteral("\u00c4pfel \u5149");
    // A clip-art, not a text, is selected, so no text is updated.
    ASSERT_FALSE(Canvas->UpdateSelectedText(text, option));
    // The text's top-left goes to the centre of the frame, back at 440 x 180 after the undo: 80 +
    // 220 = 300 and 60 + 90 = 150, outside the turned frame's 180-pixel width.
    Canvas->AddText(text, option);
    const QImage fresh =
        FreshScreen(Dir.file("turn.png"), {80, 60, 440, 180}, [&](TQynKadrix& canvas) {
            canvas.AddClipArt(clipFile);
            TRectBase& clip = *canvas.Overlays.back();
            clip.X = 138;
            clip.Y = 248;
            canvas.DeselectAll();
            clip.SetSelected(true);
            canvas.AddText(text, option);
        });
    EXPECT_TRUE(SamePixels(Screen(), fresh));
}

// ---------------------------------------------------------------------------
// Loading and adding

TEST_F(QynKadrixTest, FrameAndPhotoFitTheDefaultBox)
{
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{80, 60, 640, 480}));
    // A 4000 x 3000 JPEG photo fits the 640 x 480 box exactly by its aspect.
    Canvas->OpenPhoto(SavePicture("photo.jpg", MakeSolid(4000, 3000, QColor(0, 255, 0))));
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{80, 60, 640, 480}));
    // The photo's own resolution: 4000 / 640 = 6.25.
    const QImage full = Canvas->ComposeBitmap(-1);
    // 640 x 6.25 = 4000 and 480 x 6.25 = 3000.
    EXPECT_EQ(full.size(), QSize(4000, 3000));
    EXPECT_EQ(full.format(), QImage::Format_ARGB32);

    // A later PNG frame is stretched to the frame rectangle, which stays.
    Canvas->Frame->SetRect(TGPRect{10, 20, 300, 200});
    // The 50 x 80 frame picture is stretched to the rectangle the frame already has instead of to
    // the default box.
    Canvas->LoadFrame(SavePicture("frame2.png", MakeFramePicture(50, 80, 5)));
    EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{10, 20, 300, 200}));
}

TEST_F(QynKadrixTest, FirstFrameRoundsItsCentringToEvenPhotoTruncates)
{
    // 811 wide: the box is 648 (648.8 truncated) and the margin 163.
    Canvas->resize(811, 600);
    QApplication::processEvents();
    ASSERT_EQ(Canvas->DefaultBoxWidth, 648);
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // The frame's centring is (811 - 648) / 2 = 81.5, which becomes 82; the photo's same 81.5
    // below is truncated to 81.
    EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{82, 60, 648, 480}));
    Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(648, 480, QColor(0, 255, 0))));
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{81, 60, 648, 480}));
}

TEST_F(QynKadrixTest, UndecodableFrameGivesAnEmptyFramePhotoRaises)
{
    const QString bad = Dir.write("bad.png", "not a picture");
    // An undecodable frame is not an error: the frame counts as loaded with the default box's
    // rectangle and nothing to show.
    Canvas->LoadFrame(bad);
    EXPECT_TRUE(Canvas->Frame->Loaded);
    EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{80, 60, 640, 480}));

    Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(800, 600, QColor(0, 255, 0))));
    // An undecodable photo throws and leaves the earlier photo's rectangle.
    EXPECT_ANY_THROW(Canvas->OpenPhoto(bad));
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{80, 60, 640, 480}));
    // An undecodable clip-art throws before any overlay is added.
    EXPECT_ANY_THROW(Canvas->AddClipArt(bad));
    EXPECT_TRUE(Canvas->Overlays.empty());
}

TEST_F(QynKadrixTest, GeneratedFrameIsFittedNotStretched)
{
    LoadScene();
    TFixedMaker maker(630, 480);
    // The maker's 630 x 480 picture keeps its size and is centred in the 640 x 480 box at 80 + 10
    // / 2 = 85.
    Canvas->LoadFrameImage(maker);
    EXPECT_EQ(Canvas->GetFrameRect(), (TGPRect{85, 60, 630, 480}));
    EXPECT_EQ(Canvas->GetFrameWidth(), 630);
    EXPECT_EQ(Canvas->GetFrameHeight(), 480);
}

TEST_F(QynKadrixTest, ClipArtAndTextArePlacedOnTheFrame)
{
    LoadScene();
    Canvas->Frame->SetRect(TGPRect{0, 0, 400, 300});
    // 200 x 100 fitted into a 64 x 64 box gives 64 x 32, centred on the 400 x 300 frame at 168,
    // 134; the new clip-art is free in aspect and not selected.
    TPicClass* clip = AddClipArt(MakeSolid(200, 100, QColor(0, 0, 255)));
    EXPECT_EQ(clip->GetRect(), (TGPRect{168, 134, 64, 32}));
    EXPECT_FALSE(clip->KeepAspect);
    EXPECT_FALSE(clip->Selected);

    Canvas->Frame->SetRect(TGPRect{10, 20, 501, 301});
    TFontOption option;
    option.SetColor1(MakeColorRef(255, 0, 0));
    // The text is 200 x 40 with its top-left at the frame's centre: 10 + 501 / 2 = 260.5 and 20 +
    // 301 / 2 = 170.5, both truncated.
    Canvas->AddText("Hello", option);
    auto* text = dynamic_cast<TTextClass*>(Canvas->Overlays.back().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect(), (TGPRect{260, 170, 200, 40}));
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetFontOption().Color1, MakeColorRef(255, 0, 0));
    EXPECT_FALSE(text->Selected);
    // Each addition appends one overlay.
    EXPECT_EQ(Canvas->Overlays.size(), 2u);
}

TEST_F(QynKadrixTest, UpdateSelectedTextKeepsTheRectangle)
{
    LoadScene();
    TFontOption option;
    Canvas->AddText("One", option);
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    // The text is the first overlay, the clip-art the second.
    auto* text = dynamic_cast<TTextClass*>(Canvas->Overlays[0].get());

    // Nothing or a clip-art selected: false, nothing changes.
    EXPECT_FALSE(Canvas->UpdateSelectedText("Two", option));
    clip->SetSelected(true);
    EXPECT_FALSE(Canvas->UpdateSelectedText("Two", option));
    EXPECT_EQ(text->GetText(), "One");

    Canvas->DeselectAll();
    // A size set by hand, which the update must keep.
    text->Width = 120;
    text->Height = 33;
    text->SetSelected(true);
    option.SetAngle(45);
    EXPECT_TRUE(Canvas->UpdateSelectedText("Two", option));
    EXPECT_EQ(text->GetText(), "Two");
    EXPECT_EQ(text->GetFontOption().Angle, 45);
    // The text stays at the centre of the 640 x 480 frame, 400, 300, with the hand-set 120 x 33.
    EXPECT_EQ(text->GetRect(), (TGPRect{400, 300, 120, 33}));
}

TEST_F(QynKadrixTest, RestackingAndDeletingActOnTheSelectedOverlay)
{
    LoadScene();
    TPicClass* a = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    TPicClass* b = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    TPicClass* c = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    // Overlay pointers in list order, bottom first.
    auto order = [this] {
        std::vector<TRectBase*> v;
        for (auto& o : Canvas->Overlays)
            v.push_back(o.get());
        return v;
    };

    c->SetSelected(true);
    // SendToBack moves the selected overlay to the start of the list and BringToFront to the end,
    // the others keeping their order.
    Canvas->SendToBack();
    EXPECT_EQ(order(), (std::vector<TRectBase*>{c, a, b}));
    Canvas->BringToFront();
    EXPECT_EQ(order(), (std::vector<TRectBase*>{a, b, c}));

    // The frame or the photo selected: nothing moves or goes.
    Canvas->DeselectAll();
    // Restacking and deleting act only on a selected overlay, and the frame is not one.
    Canvas->Frame->SetSelected(true);
    Canvas->SendToBack();
    Canvas->DeleteSelected();
    EXPECT_EQ(order(), (std::vector<TRectBase*>{a, b, c}));

    Canvas->DeselectAll();
    b->SetSelected(true);
    // Deleting removes just the selected overlay.
    Canvas->DeleteSelected();
    EXPECT_EQ(order(), (std::vector<TRectBase*>{a, c}));
}

// ---------------------------------------------------------------------------
// Composing and saving

TEST_F(QynKadrixTest, ComposeCoversTheFrameRectangle)
{
    LoadScene();
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    clip->X = 100;
    clip->Y = 100;
    // The clip-art at 100, 100 sits 20, 40 from the frame's corner and covers 20 to 83 across and
    // 40 to 103 down in the composed picture.
    clip->SetSelected(true);
    const QImage bitmap = Canvas->ComposeBitmap(1.0);
    // At scale 1 the composed picture is the frame's own 640 x 480.
    ASSERT_EQ(bitmap.size(), QSize(640, 480));
    EXPECT_EQ(PixelAt(bitmap, 20, 40), Blue);
    EXPECT_EQ(PixelAt(bitmap, 83, 103), Blue);
    // Just outside the clip-art the frame's red band shows, where x is below 64 or y below 48.
    EXPECT_EQ(PixelAt(bitmap, 19, 40), Red);
    EXPECT_EQ(PixelAt(bitmap, 84, 40), Red);
    EXPECT_EQ(PixelAt(bitmap, 20, 104), Red);
    EXPECT_EQ(PixelAt(bitmap, 320, 240), Green);
    // No selection marks: the outline would be black.
    EXPECT_EQ(PixelAt(bitmap, 21, 40), Blue);

    Canvas->Frame->SetRect(TGPRect{80, 60, 301, 200});
    // 301 x 2.5 = 752.5 truncates to 752, and 200 x 2.5 = 500.
    EXPECT_EQ(Canvas->ComposeBitmap(2.5).size(), QSize(752, 500));
}

TEST_F(QynKadrixTest, ComposeOnSeveralThreadsGivesWhatOnePainterGives)
{
    // Detail and partial transparency everywhere, the photo off the frame's
    // edges, and overlays on top.
    QImage frame(100, 100, QImage::Format_ARGB32);
    QImage photo(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            photo.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
            if (x < 100 && y < 100)
                frame.setPixel(x, y, qRgba(200, (x * 9) & 0xFF, y * 2, (x * y) & 0xFF));
        }
    Canvas->LoadFrame(SavePicture("frame.png", frame));
    Canvas->OpenPhoto(SavePicture("photo.png", photo));
    // The photo is moved off the frame's edges, so clipping at those edges is compared too.
    Canvas->Photo->X += 3;
    Canvas->Photo->Y -= 5;
    AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    TFontOption option;
    Canvas->AddText("Framed", option);
    // Non-integer scales, where rounding is most likely to differ between the two ways of drawing.
    for (const double scale : {2.9, 3.7, 5.1}) {
        SCOPED_TRACE(scale);
        const QImage composed = Canvas->ComposeBitmap(scale);
        QImage expected(composed.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter g(&expected);
            // The single painter draws with the default interpolation and the frame's corner as
            // the offsets.
            SetInterpolationMode(g, TInterpolation::Default);
            Canvas->RenderScaled(g, Canvas->Frame->X, Canvas->Frame->Y, scale);
        }
        // reinterpretAsFormat relabels the premultiplied pixels as ARGB32 without converting them,
        // so the raw values are what gets compared.
        expected.reinterpretAsFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(SamePixels(composed, expected));
    }
}

TEST_F(QynKadrixTest, ComposeTruncatesOffsetsTowardZero)
{
    LoadScene();
    // Five pixels left of the frame: -5 x 2.5 = -12.5 lands at -12, and the
    // 25 pixels wide picture ends at 13.
    TPicClass* clip = AddClipArt(MakeSolid(10, 10, QColor(0, 0, 255)));
    // Clip-art is first fitted into a 64 box, so the size is set back to 10 x 10 and ApplySize
    // rebuilds it.
    ASSERT_EQ(clip->Width, 64);
    clip->X = 75;
    clip->Y = 100;
    clip->Width = 10;
    clip->Height = 10;
    clip->ApplySize();
    const QImage bitmap = Canvas->ComposeBitmap(2.5);
    // (100 - 60) x 2.5 = 100.
    EXPECT_EQ(PixelAt(bitmap, 0, 110), Blue);
    EXPECT_EQ(PixelAt(bitmap, 12, 110), Blue);
    // Column 13 is past the clip-art and inside the frame's red band.
    EXPECT_EQ(PixelAt(bitmap, 13, 110), Red);
}

TEST_F(QynKadrixTest, ComposeWithoutAPhotoUsesScaleOne)
{
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // Without a photo there is no resolution to follow, so the scale is 1 and the size is the
    // frame's own.
    const QImage bitmap = Canvas->ComposeBitmap(-1);
    EXPECT_EQ(bitmap.size(), QSize(640, 480));
    // The background shows through the opening.
    EXPECT_EQ(PixelAt(bitmap, 320, 240), WhitePixel);
}

TEST_F(QynKadrixTest, SaveJPEGWritesQuality100AtTheFrameSize)
{
    LoadScene();
    const QString path = Dir.file("out.jpg");
    // At quality 100 every quantisation value is 1, which is checked by reading the file back.
    Canvas->SaveJPEG(path, 1.0);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    // The saved size is the frame's 640 x 480 at scale 1.
    EXPECT_EQ(reader.size(), QSize(640, 480));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<int> values = QuantisationValues(file.readAll());
    // At least two full tables of 64 values.
    ASSERT_GE(values.size(), 128u);
    for (int v : values)
        ASSERT_EQ(v, 1);
}

TEST_F(QynKadrixTest, SaveJPEGReportsAFileItCannotWrite)
{
    LoadScene();
    // The message shows the path without the doubled delimiter of a joined
    // program path.
    try {
        // A directory that does not exist, reached through a doubled delimiter.
        Canvas->SaveJPEG(Dir.path() + "//missing/out.jpg", 1.0);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "Cannot create file " +
                                                        Dir.file("missing/out.jpg") +
                                                        "\nNo such file or directory.");
    }

    // At scale 0 there is no picture to encode: reported, and the file it
    // was to replace stays whole.
    const QString existing = Dir.write("old.jpg", "old content");
    // The old file's content is read back whole after the failure.
    EXPECT_THROW(Canvas->SaveJPEG(existing, 0.0), EFCreateError);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old content"));

    // Nor is a picture taller than JPEG holds, and the message says why.
    Canvas->Frame->SetRect(TGPRect{0, 0, 20, 70000});
    try {
        Canvas->SaveJPEG(existing, 1.0);
        FAIL() << "no error";
    } catch (const EImagingError& e) {
        EXPECT_STREQ(e.what(), "The picture of 20 x 70000 pixels cannot be saved as JPEG: a JPEG "
                               "holds at most 65500 pixels across and 65500 down");
    }
    // Closed and opened again so the read starts from the beginning.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old content"));
}

// ---------------------------------------------------------------------------
// Effects and undo

TEST_F(QynKadrixTest, EffectGoesToTheSelectedPicture)
{
    LoadScene();
    TPicClass* clip = AddClipArt(MakeSolid(200, 100, QColor(0, 0, 255)));
    TFontOption option;
    Canvas->AddText("T", option);

    // Nothing, or only a text, selected: nothing changes.
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    Canvas->Overlays.back()->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    EXPECT_FALSE(Canvas->CanUndo());

    // A quarter turn turns the clip-art about its top-left corner.
    Canvas->DeselectAll();
    const TGPRect before = clip->GetRect();
    clip->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TRotate90>());
    EXPECT_EQ(clip->GetRect(), (TGPRect{before.X, before.Y, before.Height, before.Width}));
    // The undo list records which picture took the effect; Undo and Redo step that picture's own
    // history.
    ASSERT_EQ(Canvas->UndoList, (std::vector<TPicClass*>{clip}));
    Canvas->Undo();
    EXPECT_EQ(clip->GetRect(), before);
    Canvas->Redo();
    EXPECT_EQ(clip->GetRect(), (TGPRect{before.X, before.Y, before.Height, before.Width}));
}

TEST_F(QynKadrixTest, UndoStepsTheLayersInOrder)
{
    LoadScene();
    Canvas->Photo->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    Canvas->DeselectAll();
    Canvas->Frame->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipY>());
    auto effect = Brightness(40);
    const TColorAdjust* adjust = effect.get();
    // ApplyPhotoEffect goes to the photo even while the frame is selected, so the list holds
    // photo, frame, photo.
    Canvas->ApplyPhotoEffect(std::move(effect));
    ASSERT_EQ(Canvas->UndoList, (std::vector<TPicClass*>{Canvas->Photo.get(), Canvas->Frame.get(),
                                                         Canvas->Photo.get()}));
    EXPECT_EQ(Canvas->UndoIndex, 2);
    // The photo's second history item is the very object passed in: the effect is moved into the
    // history, not copied.
    EXPECT_EQ(Canvas->Photo->Image->GetHistoryItem(1), adjust);
    EXPECT_FALSE(Canvas->CanRedo());

    const TEffectImage& photo = *Canvas->Photo->Image;
    const TEffectImage& frame = *Canvas->Frame->Image;
    // Each Undo steps back one entry and undoes the picture it names: photo 1 to 0, then frame 0
    // to -1, then photo 0 to -1.
    Canvas->Undo();
    EXPECT_EQ(photo.GetHistoryIndex(), 0);
    EXPECT_EQ(frame.GetHistoryIndex(), 0);
    Canvas->Undo();
    EXPECT_EQ(photo.GetHistoryIndex(), 0);
    EXPECT_EQ(frame.GetHistoryIndex(), -1);
    Canvas->Undo();
    EXPECT_EQ(photo.GetHistoryIndex(), -1);
    EXPECT_FALSE(Canvas->CanUndo());
    EXPECT_TRUE(Canvas->CanRedo());
    // An Undo with nothing left keeps the index at -1.
    Canvas->Undo();
    EXPECT_EQ(Canvas->UndoIndex, -1);

    Canvas->Redo();
    // Redo walks forward in the same order, photo first.
    EXPECT_EQ(photo.GetHistoryIndex(), 0);
    EXPECT_EQ(Canvas->UndoIndex, 0);
    Canvas->Redo();
    EXPECT_EQ(frame.GetHistoryIndex(), 0);

    // A new effect ends the redo chain.
    Canvas->Undo();
    // Back to -1; a new effect on the clip-art then drops every entry after the index, leaving
    // only its own.
    Canvas->Undo();
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    Canvas->DeselectAll();
    clip->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    EXPECT_EQ(Canvas->UndoList, (std::vector<TPicClass*>{clip}));
    EXPECT_EQ(Canvas->UndoIndex, 0);
    EXPECT_FALSE(Canvas->CanRedo());
}

TEST_F(QynKadrixTest, DeletingAnOverlayDropsItsUndoEntries)
{
    LoadScene();
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    clip->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    Canvas->DeselectAll();
    Canvas->Photo->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    Canvas->DeselectAll();
    clip->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipY>());
    Canvas->Undo();
    // List: clip, photo, clip (undone); cursor on the photo.
    ASSERT_EQ(Canvas->UndoIndex, 1);

    // The deleted clip-art's two entries go; the photo's entry becomes index 0 and the undone
    // clip-art step can no longer be redone.
    Canvas->DeleteSelected();
    EXPECT_TRUE(Canvas->Overlays.empty());
    EXPECT_EQ(Canvas->UndoList, (std::vector<TPicClass*>{Canvas->Photo.get()}));
    EXPECT_EQ(Canvas->UndoIndex, 0);
    EXPECT_FALSE(Canvas->CanRedo());
    Canvas->Undo();
    EXPECT_EQ(Canvas->Photo->Image->GetHistoryIndex(), -1);
    Canvas->Redo();
    EXPECT_EQ(Canvas->Photo->Image->GetHistoryIndex(), 0);
}

TEST_F(QynKadrixTest, LoadingAPictureLeavesNothingToUndoOnIt)
{
    LoadScene();
    Canvas->ApplyPhotoEffect(Brightness(80));
    ASSERT_TRUE(Canvas->CanUndo());
    Canvas->Frame->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());

    // A new photo drops the photo's entries from the list and clears its history, while the
    // frame's flip stays.
    Canvas->OpenPhoto(SavePicture("blue.png", MakeSolid(800, 600, QColor(0, 0, 255))));
    EXPECT_EQ(Canvas->UndoList, (std::vector<TPicClass*>{Canvas->Frame.get()}));
    EXPECT_EQ(Canvas->Photo->Image->GetHistoryCount(), 0);
    Canvas->Undo();
    EXPECT_FALSE(Canvas->CanUndo());
    const QImage bitmap = Canvas->ComposeBitmap(1.0);
    // The new blue photo shows through the opening, with no trace of the brightness change.
    EXPECT_EQ(PixelAt(bitmap, 320, 240), Blue);

    Canvas->Frame->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    // A new frame drops the frame's entries the same way, leaving nothing to undo or redo.
    Canvas->LoadFrame(SavePicture("frame2.png", MakeFramePicture(100, 100, 10)));
    EXPECT_FALSE(Canvas->CanUndo());
    EXPECT_FALSE(Canvas->CanRedo());
}

TEST_F(QynKadrixTest, EffectsOnAnEmptyPhotoRecordNothing)
{
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // No photo loaded: both the photo effect and the flip of the selected empty photo are refused
    // without an entry.
    Canvas->ApplyPhotoEffect(Brightness(80));
    Canvas->Photo->SetSelected(true);
    Canvas->ApplyEffect(std::make_unique<TFlipX>());
    EXPECT_FALSE(Canvas->CanUndo());
    EXPECT_TRUE(Canvas->UndoList.empty());
}

// ---------------------------------------------------------------------------
// Mouse

TEST_F(QynKadrixTest, PressesReachTheTopmostObjectThatTakesThem)
{
    LoadScene();
    // A transparent 64 x 64 clip-art centred on the frame at 400 - 32 = 368 and 300 - 32 = 268.
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 0, 0)));
    ASSERT_EQ(clip->GetRect(), (TGPRect{368, 268, 64, 64}));
    TEventRecord left;
    TEventRecord right;
    Canvas->ONLButtonDown = Recorder(left);
    Canvas->OnRbuttonDown = Recorder(right);

    // The frame's transparent opening lets the press through to the photo.
    Click({200, 300});
    EXPECT_TRUE(Canvas->Photo->Selected);
    // The left-button event fires for overlays only, not for the photo or the frame.
    EXPECT_EQ(left.Count, 0);
    // An opaque pixel of the frame.
    Click({100, 300});
    EXPECT_TRUE(Canvas->Frame->Selected);
    EXPECT_FALSE(Canvas->Photo->Selected);
    EXPECT_EQ(left.Count, 0);
    // Transparent pixels of a clip-art still take the press.
    Click({370, 270});
    EXPECT_TRUE(clip->Selected);
    EXPECT_FALSE(Canvas->Frame->Selected);
    EXPECT_EQ(left.Count, 1);
    EXPECT_EQ(left.Sender, clip);
    EXPECT_EQ(left.X, 370);
    EXPECT_EQ(left.Y, 270);
    // Outside every object the selection stays.
    Click({20, 20});
    EXPECT_TRUE(clip->Selected);

    // A right press on an overlay fires its event; on the photo it selects the photo without the
    // event.
    Click({380, 280}, Qt::RightButton);
    EXPECT_EQ(right.Count, 1);
    EXPECT_EQ(right.Sender, clip);
    Click({200, 300}, Qt::RightButton);
    EXPECT_EQ(right.Count, 1);
    EXPECT_TRUE(Canvas->Photo->Selected);
    EXPECT_FALSE(clip->Selected);
}

TEST_F(QynKadrixTest, TextOverlayPressFiresTheLeftButtonEvent)
{
    LoadScene();
    TFontOption option;
    Canvas->AddText("Text", option);
    TEventRecord left;
    Canvas->ONLButtonDown = Recorder(left);
    // The text's top-left is at the frame's centre, 400, 300, so 410, 310 lies inside its 200 x
    // 40.
    Click({410, 310});
    EXPECT_EQ(left.Count, 1);
    EXPECT_EQ(left.Sender, Canvas->Overlays.back().get());
    EXPECT_NE(dynamic_cast<TTextClass*>(left.Sender), nullptr);
    EXPECT_EQ(left.X, 410);
    EXPECT_EQ(left.Y, 310);
}

TEST_F(QynKadrixTest, DoubleClickWithThePhotoSelectedFiresPicDoubleClick)
{
    LoadScene();
    TEventRecord dbl;
    Canvas->PicDoubleClick = Recorder(dbl);
    // Not while the frame is selected.
    DoubleClick({100, 300});
    EXPECT_EQ(dbl.Count, 0);

    Click({200, 300});
    ASSERT_TRUE(Canvas->Photo->Selected);
    // With the photo selected, a double click away from every object still fires, with the photo
    // as sender and the pointer's position.
    DoubleClick({20, 20});
    EXPECT_EQ(dbl.Count, 1);
    EXPECT_EQ(dbl.Sender, Canvas->Photo.get());
    EXPECT_EQ(dbl.X, 20);
    EXPECT_EQ(dbl.Y, 20);

    // A double click on the photo does not leave it moving.
    DoubleClick({200, 300});
    EXPECT_EQ(dbl.Count, 2);
    Move({250, 350});
    // The double click must not leave a move going: the later move neither shifts the photo nor
    // keeps a cursor set.
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{80, 60, 640, 480}));
    EXPECT_TRUE(AppCursorIsDefault());
}

TEST_F(QynKadrixTest, DoubleClickThroughTheWindowKeepsThePhotoInPlace)
{
    LoadScene();
    TEventRecord dbl;
    Canvas->PicDoubleClick = Recorder(dbl);
    QWindow* window = Canvas->windowHandle();
    ASSERT_NE(window, nullptr);
    // Events sent to the window go through Qt's own delivery to the widget, as real input does.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, {200, 300});
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, {200, 300});
    EXPECT_EQ(dbl.Count, 1);
    QTest::mouseMove(window, {260, 330});
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{80, 60, 640, 480}));
}

TEST_F(QynKadrixTest, DraggingMovesAndResizesThePhotoOutsideTheFrame)
{
    // A 400 x 300 photo on a canvas whose box is 400 x 300.
    Canvas->resize(500, 375);
    QApplication::processEvents();
    Canvas->OpenPhoto(SavePicture("photo.png", MakeSolid(400, 300, QColor(0, 255, 0))));
    ASSERT_EQ(Canvas->Photo->GetRect(), (TGPRect{50, 37, 400, 300}));
    Canvas->LoadFrame(SavePicture("frame.png", MakeFramePicture(100, 100, 10)));
    // A frame smaller than the photo: the photo's parts outside it are not
    // shown but still take presses.
    Canvas->Frame->SetRect(TGPRect{100, 100, 200, 150});
    Canvas->Frame->UpdateRegion();

    // (60, 40) is on the photo but outside the smaller frame.
    Click({60, 40});
    ASSERT_TRUE(Canvas->Photo->Selected);
    // Handle 7 lies on (449, 336).
    Move({449, 336});
    EXPECT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    Press({449, 336});
    // The two moves end 12 pixels right: width 412, the height following the aspect at 308, and
    // the display rebuilt at the release.
    Move({455, 340});
    Move({461, 340});
    Release({461, 340});
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{50, 37, 412, 308}));
    EXPECT_EQ(Canvas->Photo->Image->GetDisplayImage()->size(), QSize(412, 308));

    // Moving by the body.
    Press({250, 200});
    // A press on the body starts a move, shown by the pointing hand.
    EXPECT_EQ(AppCursorShape(), Qt::PointingHandCursor);
    Move({240, 190});
    Release({240, 190});
    // The drag of 10 left and 10 up moves the corner from 50, 37 to 40, 27 without resizing, and
    // the release restores the cursor.
    EXPECT_EQ(Canvas->Photo->GetRect(), (TGPRect{40, 27, 412, 308}));
    EXPECT_TRUE(AppCursorIsDefault());
}

TEST_F(QynKadrixTest, HandleIsGrabbedThroughAnOverlayAbove)
{
    LoadScene();
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    clip->X = 700;
    clip->Y = 520;
    clip->UpdateRegion();
    Click({200, 300});
    ASSERT_TRUE(Canvas->Photo->Selected);
    // Handle 7 of the photo at (719, 539), under the clip-art.
    Move({719, 539});
    // The photo's handle takes the press even though the clip-art covers that point, and the
    // selection stays on the photo.
    EXPECT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    Press({719, 539});
    EXPECT_TRUE(Canvas->Photo->Selected);
    EXPECT_FALSE(clip->Selected);
    Move({709, 539});
    Release({709, 539});
    // Dragging 10 pixels left shrinks the width from 640 to 630.
    EXPECT_EQ(Canvas->Photo->Width, 630);
}

TEST_F(QynKadrixTest, CursorIsRestoredOffHandlesOnLeaveAndAfterDelete)
{
    LoadScene();
    Click({200, 300});
    // Fifty moves between two handle pixels, then one move off: no override cursor may remain
    // afterwards, so the handle cursor is not stacked once per move.
    for (int i = 0; i < 50; ++i)
        Move(i % 2 ? QPoint{719, 539} : QPoint{720, 540});
    EXPECT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    Move({400, 300});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Move({719, 539});
    ASSERT_FALSE(AppCursorIsDefault());
    QEvent leave(QEvent::Leave);
    // Leaving the canvas clears the handle cursor too.
    QApplication::sendEvent(Canvas.get(), &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A selected overlay, the pointer on its handle 7, Delete: the photo then
    // takes presses again.
    TPicClass* clip = AddClipArt(MakeSolid(64, 64, QColor(0, 0, 255)));
    Click({400, 300});
    ASSERT_TRUE(clip->Selected);
    // The clip-art covers 368 to 431, so its handle 7 is at 431, 331.
    Move({431, 331});
    ASSERT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    // Deleting the overlay under the pointer resets the cursor and leaves no handle in the way of
    // later presses.
    Canvas->DeleteSelected();
    EXPECT_TRUE(AppCursorIsDefault());
    Click({200, 300});
    EXPECT_TRUE(Canvas->Photo->Selected);
}

TEST_F(QynKadrixTest, MouseMoveEventFollowsTheCanvasHandling)
{
    LoadScene();
    int moves = 0;
    QPoint last;
    Canvas->OnMouseMove = [&](Qt::KeyboardModifiers, int x, int y) {
        ++moves;
        last = QPoint(x, y);
    };
    Click({200, 300});
    // The photo is already selected, so this press starts a move.
    Press({200, 300});
    moves = 0;
    Move({210, 305});
    // The photo follows the 10-pixel move from 80 to 90, and the handler fires once with the
    // pointer's position.
    EXPECT_EQ(Canvas->Photo->X, 90);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(last, QPoint(210, 305));
    Release({210, 305});
}
