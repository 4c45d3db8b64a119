// The side panel: folder listings, the start-up filling, category changes,
// the two thumbnail callbacks and the commands that put a frame, a PNG frame
// or a clip-art picture on the canvas.

#include "FrameMaker.h"
#include "ModalDriver.h"
#include "PicClass.h"
#include "QynKadrix.h"
#include "SidePanel.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A simple frame file with a band of the given colour reference.
void WriteSimpleFrame(const QString& fileName, TColorRef band, int32_t bandWidth = 30)
{
    // Band, outer edge and inner edge all get the same colour reference, so the whole band reads
    // as one colour at any pixel the tests sample.
    TSimapleFrameMaker maker;
    maker.SetFrameWidth(bandWidth);
    maker.SetFrameHeight(bandWidth);
    maker.SetBackColor(band);
    maker.SetOutEdgeColor(band);
    maker.SetInnerEdgeColor(band);
    maker.SaveToFile(fileName);
}

void WritePng(const QString& fileName, int width, int height, QColor color = Qt::green)
{
    // An ASSERT inside a void helper returns only from this function; the failure is recorded and
    // the test goes on.
    ASSERT_TRUE(MakeSolid(width, height, color).save(fileName, "PNG"));
}

void Touch(const QString& fileName, const QByteArray& bytes = "x")
{
    // Writes raw bytes in no particular format, for the listing tests and for damaged frame files.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Items(const QComboBox& combo)
{
    // Collects the combo's texts in order, so a whole list can be compared at once.
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result << combo.itemText(i);
    return result;
}

// Waits, handling events, until the browser's run has ended.
bool WaitIdle(TPicThumb* thumb)
{
    // Polls for up to 20 seconds in 5 ms slices; the last processEvents delivers anything posted
    // as the run went idle. Returns false on timeout.
    const QDeadlineTimer deadline(20000);
    while (thumb->State() != TPicThumb::StateIdle && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return thumb->State() == TPicThumb::StateIdle;
}

QImage ThumbOf(TPicThumb* thumb, int index)
{
    TImageInfor* item = thumb->Item(index);
    // The worker writes the thumbnail, so the item's lock is held while the image is copied out.
    std::lock_guard<std::mutex> lock(item->Thumb.Lock());
    return item->Thumb.Image.copy();
}

// The centre of an item's cell at the browser's present size.
QPoint CellCentre(TPicThumb* thumb, int index)
{
    // Events are handled first so that pending resizes reach the browser, and CalcLayout then
    // makes the cell rectangle match the size the clicks will land on.
    QCoreApplication::processEvents();
    thumb->CalcLayout();
    const TRect r = thumb->CellRect(index);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

class SidePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // root keeps its trailing slash. The panel reads it through the lambda each time, so a
        // test may point it somewhere else later.
        root = dir.path() + QStringLiteral("/");
        // The three pages are children of host and are deleted with it.
        for (QWidget** page : {&framePage, &pngPage, &clipPage}) {
            *page = new QWidget(&host);
        }
        canvas = new TQynKadrix(&host);
        canvas->setGeometry(0, 0, 800, 600);
        panel = std::make_unique<TSidePanel>(
            canvas, [this] { return root; }, framePage, pngPage, clipPage);
        framePage->setGeometry(0, 0, 341, 500);
        pngPage->setGeometry(0, 0, 341, 500);
        clipPage->setGeometry(0, 0, 341, 500);
        // Shown so that clicks and key presses reach the widgets.
        host.resize(1200, 700);
        host.show();
    }
    // Only the modal drivers are stopped here. Members go in reverse order of declaration: panel
    // first, then host, and dir last.
    void TearDown() override { StopModalDrivers(); }

    void MakeFolder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(root + relative)); }

    // Two frame categories, two clip-art categories and three PNG frames.
    void MakeProgramFolder()
    {
        MakeFolder(QStringLiteral("Frame/beta"));
        MakeFolder(QStringLiteral("Frame/Alpha"));
        // Frame colour references keep red in the low byte: 0x0000FF later reads back as qRgb(255,
        // 0, 0), and 0xFF0000 reads back as blue.
        WriteSimpleFrame(root + QStringLiteral("Frame/Alpha/red.okx"), 0x0000FF);
        WriteSimpleFrame(root + QStringLiteral("Frame/Alpha/blue.okx"), 0xFF0000);
        WriteSimpleFrame(root + QStringLiteral("Frame/beta/green.okx"), 0x00FF00);
        MakeFolder(QStringLiteral("clipart/Zoo"));
        MakeFolder(QStringLiteral("clipart/animals"));
        // Clip-art sizes that cover a picture smaller than the cell, a wide one, a tall one and
        // one that fits exactly on one side; see the fitted sizes checked at start-up.
        WritePng(root + QStringLiteral("clipart/animals/a.png"), 40, 30);
        WritePng(root + QStringLiteral("clipart/animals/b.png"), 200, 100);
        WritePng(root + QStringLiteral("clipart/animals/c.png"), 50, 200);
        WritePng(root + QStringLiteral("clipart/animals/d.png"), 90, 50);
        WritePng(root + QStringLiteral("clipart/Zoo/z.png"), 10, 10);
        MakeFolder(QStringLiteral("png"));
        // Solid red and solid blue, so the PNG frame tests can tell which file went on the canvas.
        WritePng(root + QStringLiteral("png/one.png"), 300, 200, Qt::red);
        WritePng(root + QStringLiteral("png/two.png"), 300, 200, Qt::blue);
    }

    // Counts the frame callback's calls and the files they were for.
    void CountFrameCalls()
    {
        // Replaces the frame browser's callback with one that records each file name and then
        // calls the panel's own callback. It runs on the worker, so calls is guarded by callsLock.
        panel->thuFrame->OnCreateThumb = [this](TPicThumb* Sender, const QString& AFileName,
                                                TThumbBitmap& AThumBmp, int32_t AWidth,
                                                int32_t AHeight, PImageInfor ImageInfor) {
            {
                std::lock_guard<std::mutex> lock(callsLock);
                calls << AFileName;
            }
            TSidePanel::thuFrameCreateThumb(Sender, AFileName, AThumBmp, AWidth, AHeight,
                                            ImageInfor);
        };
    }
    QStringList Calls()
    {
        // Returns a copy taken under the lock, so the test reads a stable list while the worker
        // may still append.
        std::lock_guard<std::mutex> lock(callsLock);
        return calls;
    }

    TTempDir dir;
    QString root;
    // Before the host: the counting callback may run until the host's
    // browsers have joined their workers.
    std::mutex callsLock;
    QStringList calls;
    QWidget host;
    QWidget* framePage = nullptr;
    QWidget* pngPage = nullptr;
    QWidget* clipPage = nullptr;
    TQynKadrix* canvas = nullptr;
    std::unique_ptr<TSidePanel> panel;
};

// ---------------------------------------------------------------------------
// Folder listings

TEST_F(SidePanelTest, FillFolderComboListsEveryEntryByNameIgnoringCase)
{
    MakeFolder(QStringLiteral("cats/beta"));
    MakeFolder(QStringLiteral("cats/Alpha"));
    MakeFolder(QStringLiteral("cats/.hidden"));
    Touch(root + QStringLiteral("cats/Gamma.txt"));
    Touch(root + QStringLiteral("cats/delta"));

    QComboBox combo;
    // A stale item, to show that the fill clears the list first.
    combo.addItem(QStringLiteral("old"));
    TSidePanel::FillFolderCombo(&combo, root + QStringLiteral("cats/"));
    // Every entry is listed, including files and dot names, sorted ignoring case: ".hidden" comes
    // first and "Gamma.txt" comes after "delta".
    EXPECT_EQ(Items(combo), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Alpha"),
                                         QStringLiteral("beta"), QStringLiteral("delta"),
                                         QStringLiteral("Gamma.txt")}));

    // A missing folder empties the list.
    TSidePanel::FillFolderCombo(&combo, root + QStringLiteral("none/"));
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(SidePanelTest, AddFolderFilesTakesTheExtensionAsASubstringOfThePattern)
{
    const QString folder = root + QStringLiteral("png/");
    // A folder named like a PNG file, which must not be listed.
    MakeFolder(QStringLiteral("png/sub.png"));
    for (const char* name : {"a.png", "B.PNG", "c.Png", "d.p", "e.pn", "f.", "g.pngx", "h.gif",
                             "noext", "i.tar.png", "j.png.gif"})
        Touch(folder + QString::fromLatin1(name));

    TPicThumb thumb;
    TSidePanel::AddFolderFiles(&thumb, folder, QStringLiteral("*.png"));
    // A file is taken when its last extension, dot included, occurs in the pattern ignoring case.
    // ".p", ".pn" and "." all occur in "*.png", while ".pngx" and ".gif" do not. "i.tar.png"
    // counts by its last part, and the folder and "noext" are skipped.
    const QStringList expected{folder + "a.png",    folder + "B.PNG", folder + "c.Png",
                               folder + "d.p",      folder + "e.pn",  folder + "f.",
                               folder + "i.tar.png"};
    EXPECT_EQ(thumb.FileList(), expected);

    // Appends without clearing; the pattern's own case does not count.
    TSidePanel::AddFolderFiles(&thumb, folder, QStringLiteral("*.PNG"));
    // The same seven are added again, 7 + 7 = 14, and nothing is selected.
    EXPECT_EQ(thumb.Count(), 14);
    EXPECT_EQ(thumb.ItemIndex, -1);

    TPicThumb frames;
    TSidePanel::AddFolderFiles(&frames, folder, QStringLiteral("*.okx"));
    // Only "f." matches "*.okx", because its extension is the lone dot.
    EXPECT_EQ(frames.FileList(), (QStringList{folder + "f."}));
    TSidePanel::AddFolderFiles(&frames, root + QStringLiteral("missing/"), QStringLiteral("*.okx"));
    // A missing folder adds nothing and keeps what was already there.
    EXPECT_EQ(frames.Count(), 1);
}

// ---------------------------------------------------------------------------
// Start-up filling and category changes

TEST_F(SidePanelTest, StartUpFillsEveryListAndShowsTheFirstCategories)
{
    MakeProgramFolder();
    panel->FillAtStartUp();

    // Categories are sorted ignoring case, and the first one becomes current.
    EXPECT_EQ(Items(*panel->lsbFrame), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(panel->lsbFrame->currentIndex(), 0);
    // Paths are root, which already ends in a slash, followed by "/Frame/...", so the expected
    // names carry a doubled slash; files within a category are in name order.
    EXPECT_EQ(panel->thuFrame->FileList(),
              (QStringList{root + "/Frame/Alpha/blue.okx", root + "/Frame/Alpha/red.okx"}));
    EXPECT_EQ(Items(*panel->lsbPicture), (QStringList{"animals", "Zoo"}));
    EXPECT_EQ(panel->lsbPicture->currentIndex(), 0);
    EXPECT_EQ(panel->thPng->FileList(),
              (QStringList{root + "/png/one.png", root + "/png/two.png"}));

    // Clip-art and PNG thumbnails exist at once, at their fitted sizes.
    ASSERT_EQ(panel->thuPicture->Count(), 4);
    // Fitted into 90: 200 x 100 scales by 0.45 to 90 x 45, 50 x 200 scales to 22.5 x 90 and is
    // truncated to 22, and 40 x 30 is smaller than the cell and keeps its size.
    const QSize fitted[] = {{40, 30}, {90, 45}, {22, 90}, {90, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(panel->thuPicture->Item(i)->HasThumb.load()) << i;
        EXPECT_EQ(ThumbOf(panel->thuPicture, i).size(), fitted[i]) << i;
    }
    // A point inside the 90 x 45 thumbnail, green like its source.
    EXPECT_EQ(PixelAt(ThumbOf(panel->thuPicture, 1), 45, 20), qRgb(0, 255, 0));
    // 300 x 0.3 with 0.3 held just below: 89 x 59.
    EXPECT_EQ(ThumbOf(panel->thPng, 0).size(), QSize(89, 59));
    EXPECT_EQ(PixelAt(ThumbOf(panel->thPng, 1), 10, 10), qRgb(0, 0, 255));

    // Frame thumbnails come from the worker.
    ASSERT_TRUE(WaitIdle(panel->thuFrame));
    // Each frame thumbnail fills the whole 90 x 90 cell.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ThumbOf(panel->thuFrame, i).size(), QSize(90, 90)) << i;
}

TEST_F(SidePanelTest, TheProgramFolderContentShowsWithAThumbnailForEveryFile)
{
    // Real content is found only through ORVO_PROGRAM_DIR; without that variable or its Frame
    // folder, the test is skipped.
    const QString programDir = qEnvironmentVariable("ORVO_PROGRAM_DIR");
    if (programDir.isEmpty() || !QDir(programDir + QStringLiteral("/Frame")).exists())
        GTEST_SKIP() << "no program folder content in this build";
    // root is reassigned after SetUp. The panel's getter reads it, so FillAtStartUp uses the real
    // folder.
    root = programDir + QStringLiteral("/");
    panel->FillAtStartUp();
    EXPECT_TRUE(Items(*panel->lsbFrame).contains(QStringLiteral("User")));
    EXPECT_GT(panel->lsbPicture->count(), 0);
    EXPECT_GT(panel->thPng->Count(), 0);

    // Every frame category: a thumbnail for each file, opaque somewhere on
    // its band and clear in its opening.
    for (int c = 0; c < panel->lsbFrame->count(); ++c) {
        // Each category is chosen from code, so the change handler is called directly and the
        // build is awaited before any sampling.
        panel->lsbFrame->setCurrentIndex(c);
        panel->lsbFrameChange();
        ASSERT_TRUE(WaitIdle(panel->thuFrame));
        for (int i = 0; i < panel->thuFrame->Count(); ++i) {
            const QImage thumb = ThumbOf(panel->thuFrame, i);
            ASSERT_EQ(thumb.size(), QSize(90, 90))
                << panel->thuFrame->FileList().at(i).toStdString();
            // Pixel (4, 46) lies in the band on the left edge, and (46, 46) lies near the centre
            // of the opening.
            EXPECT_GT(AlphaAt(thumb, 4, 46), 0) << panel->thuFrame->FileList().at(i).toStdString();
            EXPECT_EQ(AlphaAt(thumb, 46, 46), 0) << panel->thuFrame->FileList().at(i).toStdString();
        }
    }
    for (TPicThumb* thumb : {panel->thuPicture, panel->thPng}) {
        // The clip-art and PNG browsers are only checked for having a non-null thumbnail for each
        // file.
        for (int i = 0; i < thumb->Count(); ++i)
            EXPECT_FALSE(ThumbOf(thumb, i).isNull()) << thumb->FileList().at(i).toStdString();
    }
}

TEST_F(SidePanelTest, MissingContentFoldersLeaveEveryListEmpty)
{
    // Nothing was created under root, so every category list and every browser stays empty.
    panel->FillAtStartUp();
    EXPECT_EQ(panel->lsbFrame->count(), 0);
    EXPECT_EQ(panel->lsbPicture->count(), 0);
    EXPECT_EQ(panel->thuFrame->Count(), 0);
    EXPECT_EQ(panel->thuPicture->Count(), 0);
    EXPECT_EQ(panel->thPng->Count(), 0);
    // With nothing to build, the frame browser never leaves idle.
    EXPECT_EQ(panel->thuFrame->State(), TPicThumb::StateIdle);
}

TEST_F(SidePanelTest, ACategoryChosenByTheUserRebuildsTheBrowserOnce)
{
    MakeProgramFolder();
    CountFrameCalls();
    panel->FillAtStartUp();
    ASSERT_TRUE(WaitIdle(panel->thuFrame));
    // "Alpha" holds two files, so there is one callback for each.
    EXPECT_EQ(Calls().size(), 2);

    // Selecting from code changes nothing.
    panel->lsbFrame->setCurrentIndex(1);
    // processEvents delivers any queued signal from the change made in code; the count staying at
    // 2 shows that only the user's activation rebuilds.
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitIdle(panel->thuFrame));
    EXPECT_EQ(Calls().size(), 2);
    EXPECT_EQ(panel->thuFrame->Count(), 2);

    // The user's choice (the list's activation) reloads it.
    panel->lsbFrame->setCurrentIndex(0);
    panel->lsbFrame->setFocus();
    // Down moves to "beta" and emits the activation that reloads the browser.
    QTest::keyClick(panel->lsbFrame, Qt::Key_Down);
    ASSERT_EQ(panel->lsbFrame->currentText(), QStringLiteral("beta"));
    ASSERT_TRUE(WaitIdle(panel->thuFrame));
    EXPECT_EQ(panel->thuFrame->FileList(), (QStringList{root + "/Frame/beta/green.okx"}));
    EXPECT_EQ(Calls().size(), 3);
    // Exactly one more call, for the only file in "beta", and the selection is reset.
    EXPECT_EQ(Calls().last(), root + "/Frame/beta/green.okx");
    EXPECT_EQ(panel->thuFrame->ItemIndex, -1);

    // The clip-art list the same way, built at once.
    panel->lsbPicture->setFocus();
    // The clip-art list is built at once, so its 10 x 10 thumbnail is checked without waiting.
    QTest::keyClick(panel->lsbPicture, Qt::Key_Down);
    EXPECT_EQ(panel->thuPicture->FileList(), (QStringList{root + "/clipart/Zoo/z.png"}));
    EXPECT_EQ(ThumbOf(panel->thuPicture, 0).size(), QSize(10, 10));
}

TEST_F(SidePanelTest, ChangingCategoryDuringABuildShowsOnlyTheNewCategory)
{
    MakeFolder(QStringLiteral("Frame/many"));
    MakeFolder(QStringLiteral("Frame/other"));
    // Ten frames keep the old build busy, and the two in the other category are a different
    // colour, so the new build is easy to tell apart.
    for (int i = 0; i < 10; ++i)
        WriteSimpleFrame(root + QStringLiteral("Frame/many/f%1.okx").arg(i), 0x0000FF);
    WriteSimpleFrame(root + QStringLiteral("Frame/other/o1.okx"), 0xFF0000);
    WriteSimpleFrame(root + QStringLiteral("Frame/other/o2.okx"), 0xFF0000);

    // The first thumbnail of the old category is held on the worker until
    // the change is under way, so the change always meets a running build.
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    // The callback blocks on the gate before recording anything, so no thumbnail of "many" can
    // finish until the gate opens.
    panel->thuFrame->OnCreateThumb = [&](TPicThumb* Sender, const QString& AFileName,
                                         TThumbBitmap& AThumBmp, int32_t AWidth, int32_t AHeight,
                                         PImageInfor ImageInfor) {
        {
            std::unique_lock<std::mutex> lock(gateLock);
            gateChanged.wait(lock, [&] { return gateOpen; });
        }
        {
            std::lock_guard<std::mutex> lock(callsLock);
            calls << AFileName;
        }
        TSidePanel::thuFrameCreateThumb(Sender, AFileName, AThumBmp, AWidth, AHeight, ImageInfor);
    };
    panel->FillAtStartUp();
    // The worker is held at the gate, so the build is still running.
    ASSERT_EQ(panel->thuFrame->State(), TPicThumb::StateBuilding);

    // Handled while the change waits for the old build to stop.
    QTimer::singleShot(0, [&] {
        std::lock_guard<std::mutex> lock(gateLock);
        gateOpen = true;
        gateChanged.notify_all();
    });
    panel->lsbFrame->setFocus();
    // "many" sorts before "other", so Down moves to "other".
    QTest::keyClick(panel->lsbFrame, Qt::Key_Down);
    ASSERT_TRUE(WaitIdle(panel->thuFrame));

    // The old build stopped before its first item or right after it.
    QStringList seen = Calls();
    // At most f0.okx from the old build may appear, and only as the first call.
    if (seen.size() == 3) {
        EXPECT_EQ(seen.takeFirst(), root + "/Frame/many/f0.okx");
    }
    EXPECT_EQ(seen, (QStringList{root + "/Frame/other/o1.okx", root + "/Frame/other/o2.okx"}));
    ASSERT_EQ(panel->thuFrame->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage thumb = ThumbOf(panel->thuFrame, i);
        ASSERT_EQ(thumb.size(), QSize(90, 90));
        // Pixel (5, 5) in the band reads blue, the colour of the frames in "other", so no red
        // thumbnail from "many" was kept.
        EXPECT_EQ(PixelAt(thumb, 5, 5), qRgb(0, 0, 255)) << i;
    }
}

// ---------------------------------------------------------------------------
// Thumbnail callbacks

TEST_F(SidePanelTest, FrameThumbnailIsTheFrameAtThreeTimesTheCellDrawnFromTwoTwo)
{
    const QString file = dir.file(QStringLiteral("red.okx"));
    WriteSimpleFrame(file, 0x0000FF, 27);
    TThumbBitmap bitmap;
    // Called directly with no browser and no item info; 90 x 90 is the cell size.
    TSidePanel::thuFrameCreateThumb(nullptr, file, bitmap, 90, 90, nullptr);

    ASSERT_EQ(bitmap.Image.size(), QSize(90, 90));
    // The band is 27 of 270 pixels: 8.8 of the 88 drawn.
    EXPECT_EQ(AlphaAt(bitmap.Image, 1, 1), 0);
    EXPECT_EQ(AlphaAt(bitmap.Image, 1, 50), 0);
    EXPECT_EQ(AlphaAt(bitmap.Image, 50, 1), 0);
    // (3, 3) is just inside the band, which starts at (2, 2).
    EXPECT_EQ(PixelAt(bitmap.Image, 3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(bitmap.Image, 9, 50), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(bitmap.Image, 89, 89), qRgb(255, 0, 0));
    // Past the band: 2 + 8.8 is under 11, so column 12 lies in the opening.
    EXPECT_EQ(AlphaAt(bitmap.Image, 12, 50), 0);
    EXPECT_EQ(AlphaAt(bitmap.Image, 46, 46), 0);
}

TEST_F(SidePanelTest, BadFrameFilesLeaveTheirThumbnailEmptyAndTheRunGoesOn)
{
    MakeFolder(QStringLiteral("Frame/mixed"));
    const QString folder = root + QStringLiteral("Frame/mixed/");
    // Type byte 7 has no generator; a header alone is cut short; a simple
    // frame with a record far longer than the file.
    Touch(folder + QStringLiteral("a.okx"), QByteArray("OKX\0\0\7", 6) + QByteArray(60, '\0'));
    Touch(folder + QStringLiteral("b.okx"), QByteArray("OKX\0\0\0", 6));
    Touch(folder + QStringLiteral("c.okx"), QByteArray("OK", 2));
    // The only valid frame; it is last in name order, so it is item 3.
    WriteSimpleFrame(folder + QStringLiteral("d.okx"), 0xFF0000);
    panel->FillAtStartUp();
    ASSERT_TRUE(WaitIdle(panel->thuFrame));

    // All four files are listed whether or not they can be read, and the run carries on past each
    // failure.
    ASSERT_EQ(panel->thuFrame->Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ThumbOf(panel->thuFrame, i).isNull()) << i;
    const QImage good = ThumbOf(panel->thuFrame, 3);
    ASSERT_EQ(good.size(), QSize(90, 90));
    // The frame written as 0xFF0000 reads back as blue.
    EXPECT_EQ(PixelAt(good, 5, 5), qRgb(0, 0, 255));

    // Adding a file without a generator does nothing; a damaged one reports.
    WritePng(root + QStringLiteral("p.png"), 300, 200);
    // A PNG is loaded as the canvas frame first, so there is a bitmap to compare against.
    canvas->LoadFrame(root + QStringLiteral("p.png"));
    const QImage before = canvas->Frame->GetBitmap()->copy();
    // Item 0 is a.okx and item 1 is b.okx: the first is skipped quietly, and loading the second
    // throws out of the handler.
    panel->thuFrame->SetItemIndex(0);
    panel->thuFrameDblClick();
    EXPECT_TRUE(SamePixels(*canvas->Frame->GetBitmap(), before));
    panel->thuFrame->SetItemIndex(1);
    EXPECT_ANY_THROW(panel->thuFrameDblClick());
}

TEST_F(SidePanelTest, PictureThumbnailsFitTheCellAndUndecodableOnesStayEmpty)
{
    struct TCase
    {
        int w, h;
        QSize expected;
    };
    // Each case is fitted into a 90 x 90 cell. 40 x 30, 89 x 89 and 90 x 90 keep their sizes. 300
    // x 1000 expects 26 x 89 rather than 27 x 90, because the scale is held just under 0.09 before
    // truncation.
    const TCase cases[] = {{40, 30, {40, 30}},   {200, 100, {90, 45}}, {50, 200, {22, 90}},
                           {90, 50, {90, 50}},   {89, 89, {89, 89}},   {90, 90, {90, 90}},
                           {300, 1000, {26, 89}}};
    for (const TCase& c : cases) {
        const QString file = dir.file(QStringLiteral("p%1x%2.png").arg(c.w).arg(c.h));
        WritePng(file, c.w, c.h);
        TThumbBitmap bitmap;
        TSidePanel::thPngCreateThumb(nullptr, file, bitmap, 90, 90, nullptr);
        EXPECT_EQ(bitmap.Image.size(), c.expected) << c.w << "x" << c.h;
        // The bottom-right pixel is green, so the picture fills the whole fitted size.
        EXPECT_EQ(PixelAt(bitmap.Image, c.expected.width() - 1, c.expected.height() - 1),
                  qRgb(0, 255, 0));
    }
    TThumbBitmap broken;
    TSidePanel::thPngCreateThumb(nullptr, dir.write(QStringLiteral("x.png"), "not a picture"),
                                 broken, 90, 90, nullptr);
    // Text that is not a picture leaves the image null rather than throwing.
    EXPECT_TRUE(broken.Image.isNull());
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(SidePanelTest, DoubleClickPutsTheFrameOnTheCanvasAtItsFrameSize)
{
    MakeProgramFolder();
    panel->FillAtStartUp();
    canvas->LoadFrame(root + QStringLiteral("png/one.png"));
    const int width = canvas->GetFrameWidth();
    const int height = canvas->GetFrameHeight();
    // The frame size comes from the loaded PNG, so the final check has a real size to compare
    // against.
    ASSERT_GT(width, 100);

    // Nothing selected: nothing happens.
    const QImage before = canvas->Frame->GetBitmap()->copy();
    // Clicking SpTBXButton6 with nothing selected leaves the canvas as it was.
    QTest::mouseClick(panel->SpTBXButton6, Qt::LeftButton);
    EXPECT_TRUE(SamePixels(*canvas->Frame->GetBitmap(), before));

    // "red.okx" is the second file; its frame arrives before its thumbnail
    // need be drawn.
    QTest::mouseClick(panel->thuFrame->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(panel->thuFrame, 1));
    // A single click selects item 1 before the double click adds it.
    ASSERT_EQ(panel->thuFrame->ItemIndex, 1);
    QTest::mouseDClick(panel->thuFrame->viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCentre(panel->thuFrame, 1));
    const QImage* frame = canvas->Frame->GetBitmap();
    // The added frame takes the canvas's current frame size, not a size from the file.
    ASSERT_EQ(frame->size(), QSize(width, height));
    EXPECT_EQ(PixelAt(*frame, 3, 3), qRgb(255, 0, 0));
    // The opening in the middle is clear.
    EXPECT_EQ(AlphaAt(*frame, width / 2, height / 2), 0);
    // Waits for the thumbnail run so that it is not still working at teardown.
    ASSERT_TRUE(WaitIdle(panel->thuFrame));
}

TEST_F(SidePanelTest, PngFrameAddUsesTheFirstFileWhenNoneIsSelected)
{
    MakeProgramFolder();
    panel->FillAtStartUp();
    canvas->LoadFrame(root + QStringLiteral("clipart/Zoo/z.png"));

    // SpTBXButton7 with no selection uses the first PNG, one.png, which is red.
    QTest::mouseClick(panel->SpTBXButton7, Qt::LeftButton);
    EXPECT_EQ(PixelAt(*canvas->Frame->GetBitmap(), 5, 5), qRgb(255, 0, 0));

    QTest::mouseClick(panel->thPng->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(panel->thPng, 1));
    QTest::mouseDClick(panel->thPng->viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCentre(panel->thPng, 1));
    // The second file, two.png, is blue.
    EXPECT_EQ(PixelAt(*canvas->Frame->GetBitmap(), 5, 5), qRgb(0, 0, 255));

    // An empty list does nothing.
    panel->thPng->Clear();
    // With the list cleared, the double-click handler finds no file and leaves the frame alone.
    panel->thPngDblClick();
    EXPECT_EQ(PixelAt(*canvas->Frame->GetBitmap(), 5, 5), qRgb(0, 0, 255));
}

TEST_F(SidePanelTest, ClipArtAddPutsTheSelectedPictureOnTopAndNothingWithoutSelection)
{
    MakeProgramFolder();
    panel->FillAtStartUp();
    canvas->LoadFrame(root + QStringLiteral("png/one.png"));

    // SpTBXButton3 adds no overlay when nothing is selected.
    QTest::mouseClick(panel->SpTBXButton3, Qt::LeftButton);
    EXPECT_TRUE(canvas->Overlays.empty());

    QTest::mouseClick(panel->thuPicture->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(panel->thuPicture, 2));
    QTest::mouseDClick(panel->thuPicture->viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCentre(panel->thuPicture, 2));
    // Item 2 is c.png, which is 50 x 200.
    ASSERT_EQ(canvas->Overlays.size(), 1u);
    auto* clip = dynamic_cast<TPicClass*>(canvas->Overlays.back().get());
    ASSERT_NE(clip, nullptr);
    // 50 x 200 fitted into 64 x 64.
    EXPECT_EQ(clip->Height, 64);
    // The scale is 64 / 200 = 0.32, which gives a width of 50 x 0.32 = 16.
    EXPECT_EQ(clip->Width, 16);
    // The picture list itself is unchanged.
    EXPECT_EQ(panel->thuPicture->Count(), 4);
}

TEST_F(SidePanelTest, LoadingFromFileGoesToTheCanvasWithoutTouchingTheLists)
{
    MakeProgramFolder();
    panel->FillAtStartUp();
    canvas->LoadFrame(root + QStringLiteral("png/one.png"));
    const QString chosen = dir.file(QStringLiteral("chosen.png"));
    WritePng(chosen, 120, 80, Qt::yellow);

    // The dialog is answered before the click, because it opens modally inside the click.
    AnswerFileDialog(chosen);
    QTest::mouseClick(panel->SpTBXButton8, Qt::LeftButton);
    // SpTBXButton8 loads the chosen file as the frame, which shows yellow at (5, 5); the PNG list
    // keeps its two entries.
    EXPECT_EQ(PixelAt(*canvas->Frame->GetBitmap(), 5, 5), qRgb(255, 255, 0));
    EXPECT_EQ(panel->thPng->Count(), 2);

    AnswerFileDialog(chosen);
    QTest::mouseClick(panel->SpTBXButton9, Qt::LeftButton);
    // SpTBXButton9 adds the chosen picture as one overlay and leaves the clip-art list at 4.
    EXPECT_EQ(canvas->Overlays.size(), 1u);
    EXPECT_EQ(panel->thuPicture->Count(), 4);

    // Cancelled: nothing.
    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // A rejected dialog adds no overlay.
    QTest::mouseClick(panel->SpTBXButton9, Qt::LeftButton);
    EXPECT_EQ(canvas->Overlays.size(), 1u);
}

} // namespace
