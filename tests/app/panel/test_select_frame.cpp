// The frame picker: categories listed through the main window, the first one
// chosen and built at once, blank and padded category names, category
// changes during a build, and the thumbnails' drawing.

#include "FrameMaker.h"
#include "MainForm.h"
#include "ModalDriver.h"
#include "PicThumb.h"
#include "SelectFrame.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes a square simple frame with no outer or inner edge, so its whole band is one width of one
// colour; the picker tests only check where the thumbnail is opaque.
void WriteSimpleFrame(const QString& fileName, int32_t band = 10)
{
    TSimapleFrameMaker maker;
    maker.SetOutEdge(0);
    maker.SetInnerEdge(0);
    maker.SetFrameWidth(band);
    maker.SetFrameHeight(band);
    maker.SetBackColor(MakeColorRef(200, 0, 0));
    maker.SaveToFile(fileName);
}

bool WaitIdle(TPicThumb* thumb)
{
    // Polls for up to 20 seconds in 5 ms slices of event handling, because the browser's run
    // finishes through queued events; the last processEvents delivers anything posted as the run
    // went idle. Returns false on timeout so callers can ASSERT on it.
    const QDeadlineTimer deadline(20000);
    while (thumb->State() != TPicThumb::StateIdle && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return thumb->State() == TPicThumb::StateIdle;
}

QImage ThumbOf(TPicThumb* thumb, int index)
{
    TImageInfor* item = thumb->Item(index);
    // The worker thread writes the thumbnail, so the item's own lock is held while the image is
    // copied; the copy stays valid after the lock is released.
    std::lock_guard<std::mutex> lock(item->Thumb.Lock());
    return item->Thumb.Image.copy();
}

QStringList Names(const QStringList& files)
{
    // Reduces full paths to bare file names so expectations don't depend on the temporary folder.
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    return names;
}

} // namespace

class SelectFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The assertion makes sure the settings ini exists before the main window is built.
        ASSERT_TRUE(QFile::exists(settings.writeIni(QStringLiteral("Brimlow"), "[General]\nTips=0\n")));
        const QString path = folder.path() + QLatin1Char('/');
        // The main window is built before any picker and is given the temporary folder as its
        // path, so categories come from folder/Frame/.
        window = std::make_unique<TfrmMain>(TDesktopServices(), [path] { return path; });
    }
    void TearDown() override
    {
        // Modal drivers stop first, then the picker is destroyed before the window it lists
        // through.
        StopModalDrivers();
        picker.reset();
        window.reset();
    }

    QString Category(const QString& name)
    {
        // Creates folder/Frame/<name>/ (mkpath also succeeds when it already exists) and returns
        // it with a trailing slash, ready for a file name.
        const QString path = folder.path() + QStringLiteral("/Frame/") + name + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }

    // Creates and shows the picker, as the wizard does.
    TfrmSelectFrame* Open()
    {
        picker = std::make_unique<TfrmSelectFrame>();
        picker->show();
        return picker.get();
    }

    TScopedSettings settings;
    TTempDir folder;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TfrmSelectFrame> picker;
};

TEST_F(SelectFrameTest, OpensOnTheFirstCategoryAndBuildsAtOnce)
{
    WriteSimpleFrame(Category(QStringLiteral("b")) + QStringLiteral("x.okx"));
    WriteSimpleFrame(Category(QStringLiteral("A")) + QStringLiteral("two.okx"));
    WriteSimpleFrame(Category(QStringLiteral("A")) + QStringLiteral("one.okx"));
    // A file that is not a frame, which must not appear among the thumbnails.
    QFile(Category(QStringLiteral("A")) + QStringLiteral("note.txt")).open(QIODevice::WriteOnly);

    TfrmSelectFrame* p = Open();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Select Frame"));
    EXPECT_EQ(p->size(), QSize(674, 423));
    EXPECT_EQ(p->thuFrame->size(), QSize(648, 337));
    ASSERT_EQ(p->lsbFrame->count(), 2);
    // "A" comes before "b" because names are compared ignoring case.
    EXPECT_EQ(p->lsbFrame->currentText(), QStringLiteral("A"));
    EXPECT_EQ(Names(p->thuFrame->FileList()), QStringList({"one.okx", "two.okx"}));
    // Nothing is selected after opening; -1 marks no item.
    EXPECT_EQ(p->thuFrame->ItemIndex, -1);
    ASSERT_TRUE(WaitIdle(p->thuFrame));

    // Each thumbnail: the frame from three times the picture size, drawn
    // from (2, 2) to the right and bottom edges.
    const QImage thumb = ThumbOf(p->thuFrame, 0);
    // With a 10 pixel band, the 90 x 90 thumbnail comes from a 270 x 270 frame drawn over columns
    // and rows 2 to 89: columns 0 and 1 stay clear, column 2 and the last column are band, and the
    // centre is the opening.
    ASSERT_EQ(thumb.size(), QSize(90, 90));
    EXPECT_EQ(AlphaAt(thumb, 0, 0), 0);
    EXPECT_EQ(AlphaAt(thumb, 1, 50), 0);
    EXPECT_EQ(AlphaAt(thumb, 2, 50), 255);
    EXPECT_EQ(AlphaAt(thumb, 89, 50), 255);
    EXPECT_EQ(AlphaAt(thumb, 45, 45), 0);

    p->lsbFrame->setCurrentIndex(1);
    // The index is set from code, and then the change handler is called directly.
    p->lsbFrameChange();
    EXPECT_EQ(Names(p->thuFrame->FileList()), QStringList({"x.okx"}));
}

TEST_F(SelectFrameTest, PaddedAndBlankCategoryNames)
{
    WriteSimpleFrame(Category(QStringLiteral(" pad ")) + QStringLiteral("p.okx"));
    // An empty folder named with three blanks; both the padded and the blank name count as
    // categories.
    Category(QStringLiteral("   "));
    TfrmSelectFrame* p = Open();
    ASSERT_EQ(p->lsbFrame->count(), 2);
    // The padded name lists its own folder, blanks kept.
    p->lsbFrame->setCurrentIndex(p->lsbFrame->findText(QStringLiteral(" pad ")));
    p->lsbFrameChange();
    EXPECT_EQ(Names(p->thuFrame->FileList()), QStringList({"p.okx"}));
    // A name of blanks only lists nothing and leaves the browser alone.
    p->lsbFrame->setCurrentIndex(p->lsbFrame->findText(QStringLiteral("   ")));
    p->lsbFrameChange();
    EXPECT_EQ(Names(p->thuFrame->FileList()), QStringList({"p.okx"}));
    // Lets any build finish before teardown; its result is not checked.
    WaitIdle(p->thuFrame);
}

TEST_F(SelectFrameTest, MissingFolderGivesEmptyListsAndOkHandsBackNothing)
{
    TfrmSelectFrame* p = Open();
    EXPECT_EQ(p->lsbFrame->count(), 0);
    EXPECT_TRUE(p->thuFrame->FileList().isEmpty());
    // With no categories and no frames, OK still accepts the dialog.
    QTest::mouseClick(p->OK, Qt::LeftButton);
    EXPECT_EQ(p->result(), QDialog::Accepted);
}

TEST_F(SelectFrameTest, QuickSwitchesNeverMixCategories)
{
    // Two categories of twelve frames each, numbered with two digits so the names sort in order.
    for (int i = 0; i < 12; ++i) {
        WriteSimpleFrame(Category(QStringLiteral("a")) +
                         QStringLiteral("a%1.okx").arg(i, 2, 10, QChar('0')));
        WriteSimpleFrame(Category(QStringLiteral("b")) +
                         QStringLiteral("b%1.okx").arg(i, 2, 10, QChar('0')));
    }
    TfrmSelectFrame* p = Open();
    // Six quick changes alternate between the categories without waiting; the last one, round 5,
    // picks index 1, which is "b".
    for (int round = 0; round < 6; ++round) {
        p->lsbFrame->setCurrentIndex(round % 2);
        p->lsbFrameChange();
    }
    ASSERT_TRUE(WaitIdle(p->thuFrame));
    const QStringList files = p->thuFrame->FileList();
    // Only the last category's twelve files remain, and each has a full thumbnail, so no earlier
    // build left its items behind.
    ASSERT_EQ(files.size(), 12);
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(u'b')) << file.toStdString();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ThumbOf(p->thuFrame, i).size(), QSize(90, 90));
}

TEST_F(SelectFrameTest, DamagedAndUnknownFilesLeaveTheirThumbnailsEmpty)
{
    const QString path = Category(QStringLiteral("c"));
    QFile bad(path + QStringLiteral("a.okx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A short, damaged frame file.
    bad.write(QByteArray("OKX\0\0\x07", 6));
    bad.close();
    WriteSimpleFrame(path + QStringLiteral("b.okx"));
    TfrmSelectFrame* p = Open();
    ASSERT_TRUE(WaitIdle(p->thuFrame));
    // Files are in name order, so item 0 is the damaged a.okx, whose thumbnail stays null, while
    // b.okx's thumbnail is built.
    EXPECT_TRUE(ThumbOf(p->thuFrame, 0).isNull());
    EXPECT_EQ(ThumbOf(p->thuFrame, 1).size(), QSize(90, 90));
}
