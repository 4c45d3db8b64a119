// The print preview: the sheet's layout from the printer's metrics and their
// fallback, fitting and the nine positions, the mapping to printer pixels,
// the painted sheet, dragging, and the desktop printer writing a PDF file.

#include "PrintLayout.h"
#include "PrintPrevew.h"
#include "SystemPrinter.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One page handed to the printer: the size of the picture it received and the target rectangle, so
// a test can check both the resolution and the placement.
struct TPrintedPage
{
    QSize PictureSize;
    QRect Target;
};

// What the stand-in printer was asked and what it answers.
struct TPrinterLog
{
    // When false, ReadMetrics fails and HasPrinter answers false, which makes the preview lay out
    // with the 800 x 600 metrics seen below.
    bool HasPrinter = true;
    // When true, PrintPicture throws std::runtime_error, so a test can check that the preview's
    // Print does not let it escape.
    bool FailPrint = false;
    // In a 460 x 460 control with a border of 30 these give a scale of exactly 0.25 and a factor
    // of 4 from screen to printer pixels.
    TPrinterMetrics Metrics{1600, 1600, 100, 100};
    // Counted on every ReadMetrics call, failed ones included, so a test can tell whether Print
    // asked the printer again.
    int MetricReads = 0;
    // One entry per successful PrintPicture, in call order.
    std::vector<TPrintedPage> Pages;
};

// Printer device that answers from a TPrinterLog and records what it is asked to print; it holds
// the log by reference, so the log must outlive the device and the preview that owns it.
class TRecordingPrinter : public TPrinterDevice
{
public:
    explicit TRecordingPrinter(TPrinterLog& log) : Log(log) {}

    // The argument is written only when a printer is present; on false it is left as it was.
    bool ReadMetrics(TPrinterMetrics& metrics) override
    {
        ++Log.MetricReads;
        if (!Log.HasPrinter)
            return false;
        metrics = Log.Metrics;
        return true;
    }
    // Only the picture's size is kept, which is enough to tell the full picture from its on-screen
    // scaled copy.
    void PrintPicture(const QImage& picture, const QRect& target) override
    {
        if (Log.FailPrint)
            throw std::runtime_error("printer jammed");
        Log.Pages.push_back({picture.size(), target});
    }
    bool HasPrinter() const override { return Log.HasPrinter; }
    // Declines without showing anything, so no modal dialog appears during a test.
    bool ShowSetupDialog(QWidget*) override { return false; }

    TPrinterLog& Log;
};

// The size matters because the layout is derived from the control's width and height.
std::unique_ptr<TPrintPrevew> MakePreview(TPrinterLog& log, int w, int h)
{
    auto preview = std::make_unique<TPrintPrevew>(std::make_unique<TRecordingPrinter>(log));
    preview->resize(w, h);
    return preview;
}

// Pure blue, compared exactly against pixels read back from the grabbed control.
const QColor Blue(0, 0, 255);

} // namespace

// ---------------------------------------------------------------------------
// Layout

TEST(PrintLayout, FallbackPaperInTheDialogSizedControl)
{
    TPrintLayout layout;
    // The metrics are 800 x 600 with offsets of 50. With a border of 30 the room is 435 x 356; 435
    // / 800 = 0.54375 is below 356 / 600, so the width sets the scale. The sheet is 434 x 326
    // (326.25 truncated) at ((495 - 434) / 2, (416 - 326) / 2) = (30, 45), and the printable rect
    // is the sheet inset by 27 (50 x k truncated) on each side: 380 = 434 - 54 wide, 272 = 326 -
    // 54 high.
    layout.Compute(TPrintLayout::FallbackMetrics(), 495, 416, 30);
    // k = 435 / 800 held just below 0.54375, so 800 x k truncates to 434.
    EXPECT_LT(static_cast<long double>(layout.Scale), 0.54375L);
    EXPECT_EQ(layout.PageRect, (TGPRect{30, 45, 434, 326}));
    EXPECT_EQ(layout.PrintableRect, (TGPRect{57, 72, 380, 272}));
}

TEST(PrintLayout, HeightDecidesTiesAndTallPaper)
{
    TPrintLayout layout;
    // 1600 / 400 on both sides: the height's scale, 0.25.
    layout.Compute(TPrinterMetrics{1600, 1600, 100, 100}, 460, 460, 30);
    EXPECT_EQ(layout.Scale, 0.25);
    EXPECT_EQ(layout.PageRect, (TGPRect{30, 30, 400, 400}));
    EXPECT_EQ(layout.PrintableRect, (TGPRect{55, 55, 350, 350}));

    // Portrait paper in a wide control: the height decides, the sheet is
    // centred across.
    layout.Compute(TPrinterMetrics{800, 1600, 40, 80}, 660, 460, 30);
    EXPECT_EQ(layout.Scale, 0.25);
    EXPECT_EQ(layout.PageRect, (TGPRect{230, 30, 200, 400}));
    EXPECT_EQ(layout.PrintableRect, (TGPRect{240, 50, 180, 360}));
}

TEST(PrintLayout, ControlSmallerThanItsMarginsGivesAnEmptySheet)
{
    TPrintLayout layout;
    // 50 x 70 minus two borders of 30 leaves -10 x 10, so the scale is 0 and the empty sheet sits
    // at the control's centre, (25, 35).
    layout.Compute(TPrintLayout::FallbackMetrics(), 50, 70, 30);
    EXPECT_EQ(layout.Scale, 0);
    EXPECT_EQ(layout.PageRect, (TGPRect{25, 35, 0, 0}));
    TPrintTarget target;
    // With a zero scale there is no factor to printer pixels, so the mapping refuses.
    EXPECT_FALSE(layout.MapToPrinter(TGPRect{0, 0, 10, 10}, target));

    // Paper of zero size also yields a scale of 0.
    layout.Compute(TPrinterMetrics{0, 0, 0, 0}, 495, 416, 30);
    EXPECT_EQ(layout.Scale, 0);
}

TEST(PrintLayout, NinePositionsKeepTheSize)
{
    const TGPRect p{57, 72, 380, 272};
    const TGPRect r{10, 10, 100, 50};
    // Positions run clockwise from the top-left corner with the centre last: x is 57, 57 + (380 -
    // 100) / 2 = 197 or 57 + 280 = 337, and y is 72, 72 + 111 = 183 or 72 + 222 = 294. The
    // trailing 1000 and 10 are a source size that does not change these results while AutoFit is
    // false.
    const TGPRect expected[9] = {
        {57, 72, 100, 50},   {197, 72, 100, 50},  {337, 72, 100, 50},
        {337, 183, 100, 50}, {337, 294, 100, 50}, {197, 294, 100, 50},
        {57, 294, 100, 50},  {57, 183, 100, 50},  {197, 183, 100, 50},
    };
    for (int position = 0; position < 9; ++position)
        EXPECT_EQ(TPrintLayout::AlignRect(p, r, position, false, 1000, 10), expected[position])
            << "position " << position;
    // Without AutoFit, a position outside 0 to 8 returns the rectangle unchanged.
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, 9, false, 1000, 10), r);
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, -1, false, 1000, 10), r);
}

TEST(PrintLayout, AutoFitFitsTheSourceThenPlaces)
{
    const TGPRect p{57, 72, 380, 272};
    const TGPRect r{10, 10, 100, 50};
    // A wide source fills the width; bottom right puts it on both lines.
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, 4, true, 760, 200), (TGPRect{57, 244, 380, 100}));
    // A tall one fills the height.
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, 8, true, 100, 200), (TGPRect{179, 72, 136, 272}));
    // 380 / 100 is held just below 3.8, so the products truncate one less.
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, 0, true, 100, 50), (TGPRect{57, 72, 379, 189}));
    // An unknown position keeps the fitted rectangle centred.
    EXPECT_EQ(TPrintLayout::AlignRect(p, r, 12, true, 760, 200), (TGPRect{57, 158, 380, 100}));
}

TEST(PrintLayout, MapsTheScreenSheetToPrinterPixels)
{
    TPrintLayout layout;
    // The printable rect is 55, 55, 350 x 350 on screen against 1600 - 2 x 100 = 1400 printer
    // pixels.
    layout.Compute(TPrinterMetrics{1600, 1600, 100, 100}, 460, 460, 30);
    // q = 1400 / 350 = 4 in both directions; right and bottom are the last
    // pixels drawn.
    TPrintTarget target;
    // Left = (55 - 55) x 4 = 0 and Right = 0 + 100 x 4 - 1 = 399; Bottom = 50 x 4 - 1 = 199.
    ASSERT_TRUE(layout.MapToPrinter(TGPRect{55, 55, 100, 50}, target));
    EXPECT_EQ(target.Left, 0);
    EXPECT_EQ(target.Top, 0);
    EXPECT_EQ(target.Right, 399);
    EXPECT_EQ(target.Bottom, 199);
    // 10 and 20 screen pixels from the printable corner become 40 and 80; Right and Bottom follow
    // as 40 + 399 and 80 + 199.
    ASSERT_TRUE(layout.MapToPrinter(TGPRect{65, 75, 100, 50}, target));
    EXPECT_EQ(target.Left, 40);
    EXPECT_EQ(target.Top, 80);
    EXPECT_EQ(target.Right, 439);
    EXPECT_EQ(target.Bottom, 279);
    // Left of and above the printable area: negative printer pixels.
    ASSERT_TRUE(layout.MapToPrinter(TGPRect{54, 53, 1, 1}, target));
    EXPECT_EQ(target.Left, -4);
    EXPECT_EQ(target.Top, -8);
}

// ---------------------------------------------------------------------------
// The control

TEST(PrintPrevew, StartsWithItsDefaults)
{
    TPrinterLog log;
    auto preview = MakePreview(log, 495, 416);
    // MakeColorRef takes red, green and blue in that order.
    EXPECT_EQ(preview->GetLineColor(), MakeColorRef(255, 0, 0));
    // Blue is in the high byte and red in the low one, which is why the painted background reads
    // back as 0xA0, 0xA0, 0xA4.
    EXPECT_EQ(preview->GetBKColor(), TColorRef(0xA4A0A0));
    EXPECT_EQ(preview->GetBordSize(), 30);
    EXPECT_FALSE(preview->PictureObject->Loaded);
    EXPECT_EQ(preview->PictureObject->Owner, preview.get());
}

TEST(PrintPrevew, MetricsFromThePrinterOrTheFallback)
{
    TPrinterLog log;
    log.Metrics = TPrinterMetrics{4960, 7016, 118, 130};
    auto preview = MakePreview(log, 495, 416);
    // The four values are copied from the device as they are.
    preview->ReadPrinterMetrics();
    EXPECT_EQ(preview->PhysicalWidth, 4960);
    EXPECT_EQ(preview->PhysicalHeight, 7016);
    EXPECT_EQ(preview->PhysicalOffsetX, 118);
    EXPECT_EQ(preview->PhysicalOffsetY, 130);

    log.HasPrinter = false;
    // Without a printer the layout runs on 800 x 600 with offsets of 50 and matches
    // FallbackPaperInTheDialogSizedControl.
    preview->ComputeLayout();
    EXPECT_EQ(preview->PhysicalWidth, 800);
    EXPECT_EQ(preview->PhysicalHeight, 600);
    EXPECT_EQ(preview->PhysicalOffsetX, 50);
    EXPECT_EQ(preview->PhysicalOffsetY, 50);
    EXPECT_EQ(preview->PageRect, (TGPRect{30, 45, 434, 326}));
    EXPECT_EQ(preview->PrintableRect, (TGPRect{57, 72, 380, 272}));
}

TEST(PrintPrevew, SetPictureFitsIntoThePrintableAreaAndCentresInTheControl)
{
    TPrinterLog log;
    log.HasPrinter = false;
    auto preview = MakePreview(log, 495, 416);
    QImage picture = MakeSolid(100, 50, Blue);
    // The printable rect is 57, 72, 380 x 272; 380 / 100 = 3.8 is below 272 / 50 = 5.44, so the
    // picture becomes 380 x 190 at x = (495 - 380) / 2 = 57 and y = (416 - 190) / 2 = 113. Here
    // the width comes out as a full 380, not the 379 that AlignRect's AutoFit gave for the same
    // sizes.
    preview->SetPicture(picture);
    // Enlarged to the printable width (380 x 190), centred in 495 x 416.
    EXPECT_TRUE(preview->PictureObject->Loaded);
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{57, 113, 380, 190}));
    // The preview keeps its own copy at full resolution.
    picture.fill(Qt::red);
    ASSERT_NE(preview->PictureObject->GetBitmap(), nullptr);
    EXPECT_EQ(preview->PictureObject->GetBitmap()->size(), QSize(100, 50));
    EXPECT_EQ(QColor(PixelAt(*preview->PictureObject->GetBitmap(), 5, 5)), Blue);
}

TEST(PrintPrevew, AlignPictureWithAndWithoutAutoFit)
{
    TPrinterLog log;
    log.HasPrinter = false;
    auto preview = MakePreview(log, 495, 416);
    preview->SetPicture(MakeSolid(760, 200, Blue));
    // A small rectangle makes the unfitted placement differ from the fitted one.
    preview->PictureObject->SetRect(TGPRect{10, 10, 100, 50});
    // Position 2 keeps 100 x 50 at the top right, x = 57 + 380 - 100.
    preview->AlignPicture(2, false);
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{337, 72, 100, 50}));
    // AutoFit fits the loaded 760 x 200 picture, not the current 100 x 50 rectangle.
    preview->AlignPicture(4, true);
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{57, 244, 380, 100}));
    // Without AutoFit the last fitted size, 380 x 100, is kept and only moved.
    preview->AlignPicture(0, false);
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{57, 72, 380, 100}));

    // Without a picture AutoFit has nothing to fit and only places.
    auto empty = MakePreview(log, 495, 416);
    empty->ComputeLayout();
    empty->PictureObject->SetRect(TGPRect{0, 0, 20, 20});
    // The 20 x 20 rectangle is centred: 57 + (380 - 20) / 2 = 237 and 72 + (272 - 20) / 2 = 198.
    empty->AlignPicture(8, true);
    EXPECT_EQ(empty->PictureObject->GetRect(), (TGPRect{237, 198, 20, 20}));
}

TEST(PrintPrevew, PrintsTheFullPictureAtItsPlaceWithTheLastMetrics)
{
    TPrinterLog log;
    auto preview = MakePreview(log, 460, 460);
    preview->SetPicture(MakeSolid(700, 350, Blue));
    // At 65, 75 this maps to printer pixels 40, 80 through 439, 279, as in
    // MapsTheScreenSheetToPrinterPixels.
    preview->PictureObject->SetRect(TGPRect{65, 75, 100, 50});
    // Metrics changed after the last layout do not reach the print.
    log.Metrics = TPrinterMetrics{3200, 3200, 0, 0};
    const int reads = log.MetricReads;
    // The unchanged read count shows that Print maps with the layout it already has and asks the
    // printer nothing.
    preview->Print();
    EXPECT_EQ(log.MetricReads, reads);
    ASSERT_EQ(log.Pages.size(), 1u);
    // The printer gets the 700 x 350 picture itself, not the 100 x 50 shown on screen.
    EXPECT_EQ(log.Pages[0].PictureSize, QSize(700, 350));
    // The QRect's width and height are Right - Left and Bottom - Top: 439 - 40 and 279 - 80.
    EXPECT_EQ(log.Pages[0].Target, QRect(40, 80, 399, 199));
}

TEST(PrintPrevew, PictureOnTheTopLeftCornerPrintsFromPixelZero)
{
    TPrinterLog log;
    // These equal the 800 x 600 metrics, so the printable rect is 57, 72, 380 x 272 and q = 700 /
    // 380.
    log.Metrics = TPrinterMetrics{800, 600, 50, 50};
    auto preview = MakePreview(log, 495, 416);
    preview->SetPicture(MakeSolid(100, 50, Blue));
    // SetPicture gave 380 x 190; position 0 moves it onto the printable corner 57, 72, which maps
    // to printer pixel 0, 0.
    preview->AlignPicture(0, false);
    preview->Print();
    ASSERT_EQ(log.Pages.size(), 1u);
    EXPECT_EQ(log.Pages[0].Target.topLeft(), QPoint(0, 0));
    // q = 700 / 380 is held just below its value, so 380 x q truncates to
    // 699 and 190 x q to 349; the last pixels drawn are one inside those.
    EXPECT_EQ(log.Pages[0].Target.width(), 698);
    EXPECT_EQ(log.Pages[0].Target.height(), 348);
}

TEST(PrintPrevew, PrintFailuresAndMissingPicturesAreSilent)
{
    TPrinterLog log;
    auto preview = MakePreview(log, 460, 460);
    // With no picture loaded nothing is sent.
    preview->Print();
    EXPECT_TRUE(log.Pages.empty());

    preview->SetPicture(MakeSolid(40, 40, Blue));
    // PrintPicture now throws; Print must swallow it and leave the picture where it was.
    log.FailPrint = true;
    const TGPRect before = preview->PictureObject->GetRect();
    EXPECT_NO_THROW(preview->Print());
    EXPECT_EQ(preview->PictureObject->GetRect(), before);

    // A control too small for a sheet has no printer scale.
    log.FailPrint = false;
    // 40 x 40 is smaller than two borders of 30, so the scale is 0 and mapping fails before any
    // page is sent.
    preview->resize(40, 40);
    preview->ComputeLayout();
    preview->Print();
    EXPECT_TRUE(log.Pages.empty());
}

TEST(PrintPrevew, PaintsSheetLinesPictureAndBackground)
{
    TPrinterLog log;
    log.HasPrinter = false;
    auto preview = MakePreview(log, 495, 416);
    preview->SetPicture(MakeSolid(100, 50, Blue));
    // The 0xA4A0A0 default, read back channel by channel.
    const QColor background(0xA0, 0xA0, 0xA4);
    const QColor red(255, 0, 0);

    // grab renders the control into a pixmap without it being shown.
    QImage shot = preview->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(495, 416));
    // (5, 5) lies outside the sheet, which covers 30 to 463 across and 45 to 370 down.
    EXPECT_EQ(QColor(PixelAt(shot, 5, 5)), background);
    // On the sheet but outside the printable area, the paper shows white.
    EXPECT_EQ(QColor(PixelAt(shot, 40, 50)), QColor(Qt::white));
    // The printable edges are drawn as lines across the whole sheet: x = 57 is red even at y = 50,
    // above the printable top at 72, and likewise x = 437, y = 72 and y = 344 (72 + 272) away from
    // the printable area.
    EXPECT_EQ(QColor(PixelAt(shot, 57, 50)), red);
    EXPECT_EQ(QColor(PixelAt(shot, 437, 360)), red);
    EXPECT_EQ(QColor(PixelAt(shot, 35, 72)), red);
    EXPECT_EQ(QColor(PixelAt(shot, 460, 344)), red);
    // (200, 200) is inside the picture at 57, 113, 380 x 190; (200, 100) is inside the printable
    // area, above the picture.
    EXPECT_EQ(QColor(PixelAt(shot, 200, 200)), Blue);
    EXPECT_EQ(QColor(PixelAt(shot, 200, 100)), QColor(Qt::white));

    // Dragged partly off the sheet: only the part on the sheet shows.
    preview->PictureObject->SetRect(TGPRect{0, 0, 100, 50});
    shot = preview->grab().toImage();
    // (10, 10) is inside the picture but off the sheet; (40, 48) is on it, below the sheet's top
    // at 45.
    EXPECT_EQ(QColor(PixelAt(shot, 10, 10)), background);
    EXPECT_EQ(QColor(PixelAt(shot, 40, 48)), Blue);

    // The setters take effect on the next paint.
    preview->SetBKColor(MakeColorRef(0, 128, 0));
    preview->SetLineColor(MakeColorRef(0, 0, 0));
    shot = preview->grab().toImage();
    EXPECT_EQ(QColor(PixelAt(shot, 5, 5)), QColor(0, 128, 0));
    // At y = 100 the moved picture no longer covers the left line at x = 57.
    EXPECT_EQ(QColor(PixelAt(shot, 57, 100)), QColor(0, 0, 0));
}

TEST(PrintPrevew, DragMovesThePictureAndSelectsIt)
{
    TPrinterLog log;
    log.HasPrinter = false;
    auto preview = MakePreview(log, 495, 416);
    preview->SetPicture(MakeSolid(100, 50, Blue));
    ASSERT_EQ(preview->PictureObject->GetRect(), (TGPRect{57, 113, 380, 190}));

    // (200, 200) is inside the picture, so the press takes it and selects it.
    QTest::mousePress(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_TRUE(preview->PictureObject->Selected);
    QTest::mouseMove(preview.get(), QPoint(220, 210));
    QTest::mouseRelease(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(220, 210));
    // The rectangle moves by the pointer's 20, 10 and keeps its size.
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{77, 123, 380, 190}));

    // A press beside the picture takes nothing and keeps the selection.
    QTest::mousePress(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(preview->PictureObject->GetRect(), (TGPRect{77, 123, 380, 190}));
}

TEST(PrintPrevew, SizingCursorGoesWhenTheControlHidesOrIsDestroyed)
{
    // Set before and after so the checks start from a known shape and a sizing cursor cannot carry
    // over into another test.
    SetAppCursor(Qt::ArrowCursor);
    TPrinterLog log;
    log.HasPrinter = false;
    auto preview = MakePreview(log, 495, 416);
    preview->SetPicture(MakeSolid(100, 50, Blue));
    preview->PictureObject->SetSelected(true);
    preview->show();
    // A move with no button held, at the picture's top-left corner (57, 113).
    const auto hoverTopLeftHandle = [&preview] {
        QMouseEvent hover(QEvent::MouseMove, QPointF(57, 113),
                          preview->mapToGlobal(QPointF(57, 113)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(preview.get(), &hover);
    };
    hoverTopLeftHandle();
    ASSERT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    // Hiding alone, with no further move or leave event, must bring back the default cursor.
    preview->hide();
    EXPECT_TRUE(AppCursorIsDefault());

    preview->show();
    hoverTopLeftHandle();
    ASSERT_EQ(AppCursorShape(), Qt::SizeFDiagCursor);
    // Destroying the shown control must bring it back as well.
    preview.reset();
    EXPECT_TRUE(AppCursorIsDefault());
    SetAppCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// The desktop printer

TEST(SystemPrinter, PdfPrinterAnswersMetricsAndWritesTheDocument)
{
    TTempDir dir;
    // HighResolution together with setResolution(300) fixes the pixel sizes checked below.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.path() + "/page.pdf");
    // A4 portrait, with 10 mm margins left and right and 20 mm top and bottom.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter));
    printer->setResolution(300);
    TSystemPrinter device(std::move(printer));

    EXPECT_TRUE(device.HasPrinter());
    TPrinterMetrics metrics;
    ASSERT_TRUE(device.ReadMetrics(metrics));
    // A4 at 300 dpi, margins of 10 and 20 mm (Qt rounds the margins through
    // points, a few pixels either way).
    EXPECT_NEAR(metrics.PhysicalWidth, 2480, 3);
    EXPECT_NEAR(metrics.PhysicalHeight, 3508, 3);
    EXPECT_NEAR(metrics.PhysicalOffsetX, 118, 3);
    EXPECT_NEAR(metrics.PhysicalOffsetY, 236, 3);

    // By the time PrintPicture returns, the file has been written, so its header can be read at
    // once.
    device.PrintPicture(MakeSolid(64, 32, Blue), QRect(0, 0, 640, 320));
    QFile pdf(dir.path() + "/page.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with %PDF.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

TEST(SystemPrinter, PrintsInColourOnAQueueThatDefaultsToGrey)
{
    TTempDir dir;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.file("page.pdf"));
    // Grey scale is requested on the QPrinter; the test expects the picture in colour anyway.
    printer->setColorMode(QPrinter::GrayScale);
    TSystemPrinter device(std::move(printer));
    device.PrintPicture(MakeSolid(64, 32, Blue), QRect(0, 0, 640, 320));

    QFile pdf(dir.file("page.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The image object is found first, so the /ColorSpace searched for is the one after it; 24
    // bytes cover "/ColorSpace /DeviceRGB".
    const qsizetype image = bytes.indexOf("/Subtype /Image");
    ASSERT_GE(image, 0);
    const QByteArray colourSpace = bytes.mid(bytes.indexOf("/ColorSpace", image), 24);
    EXPECT_TRUE(colourSpace.startsWith("/ColorSpace /DeviceRGB")) << colourSpace.constData();
}

TEST(SystemPrinter, WithoutAPrinterThereAreNoMetricsAndNoDocument)
{
    // A default QPrinterInfo names no printer, so this QPrinter has none.
    TSystemPrinter device(std::make_unique<QPrinter>(QPrinterInfo(), QPrinter::HighResolution));
    EXPECT_FALSE(device.HasPrinter());
    TPrinterMetrics metrics;
    EXPECT_FALSE(device.ReadMetrics(metrics));
    // Without a printer PrintPicture throws std::runtime_error.
    EXPECT_THROW(device.PrintPicture(MakeSolid(4, 4, Blue), QRect(0, 0, 4, 4)), std::runtime_error);

    // The preview falls back and prints nothing, silently.
    TPrintPrevew preview(std::make_unique<TSystemPrinter>(
        std::make_unique<QPrinter>(QPrinterInfo(), QPrinter::HighResolution)));
    // This preview lays out with the 800 x 600 metrics and must swallow the exception from
    // PrintPicture.
    preview.resize(495, 416);
    preview.SetPicture(MakeSolid(100, 50, Blue));
    // The printable rect from FallbackPaperInTheDialogSizedControl.
    EXPECT_EQ(preview.PrintableRect, (TGPRect{57, 72, 380, 272}));
    EXPECT_NO_THROW(preview.Print());
}
