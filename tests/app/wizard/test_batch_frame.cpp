// The batch framing wizard: its pages and their checks, choosing a frame
// from the picker or a PNG file, the photo list, the output options, the
// key filter, the previews and whole runs with their output files.

#include "BatchFrame.h"
#include "CraftedFiles.h"
#include "FrameMaker.h"
#include "MainForm.h"
#include "ModalDriver.h"
#include "MyGdiPlus.h"
#include "PicThumb.h"
#include "PreviewBox.h"
#include "SelectFrame.h"
#include "TestSupport.h"
#include "WorkPool.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QButtonGroup>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes a frame file whose only visible part is a red band `band` pixels wide on the sides and
// top and bottom, with both edges set to zero, and returns the same name it was given.
QString WriteSimpleFrame(const QString& fileName, int32_t band)
{
    TSimapleFrameMaker maker;
    maker.SetOutEdge(0);
    maker.SetInnerEdge(0);
    maker.SetFrameWidth(band);
    maker.SetFrameHeight(band);
    maker.SetBackColor(MakeColorRef(255, 0, 0));
    maker.SaveToFile(fileName);
    return fileName;
}

// The first three bytes are enough to tell a JPEG's start-of-image marker apart from any other
// kind of file; a file that does not open gives an empty array.
QByteArray Head(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(3) : QByteArray();
}

// An empty array means the file could not be opened, so tests that compare contents before and
// after a run see a missing file as changed.
QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small JPEG whose frame header declares Side x Side pixels.
QByteArray JpegDeclaring(int Side)
{
    // The picture is first encoded at a real 16 x 16, so everything apart from the two patched
    // size fields stays a valid JPEG.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(MakeSolid(16, 16, Qt::gray).save(&buffer, "JPG"));
    // The JPEG baseline start-of-frame marker. The test fails here if the encoder wrote a
    // different frame kind.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    // After the marker come a two-byte length and a one-byte precision, so the height sits at +5
    // and the width at +7, each big-endian. For example, 16000 is written as 0x3E then 0x80.
    for (const qsizetype at : {sof + 5, sof + 7}) {
        bytes[at] = char(Side >> 8);
        bytes[at + 1] = char(Side & 0xFF);
    }
    return bytes;
}

} // namespace

class BatchFrameTest : public ::testing::Test
{
protected:
    // Settings are written before either window is built. The main window is told to use the
    // temporary folder, with a trailing slash, as its base, which is where the picker test later
    // finds `Frame/` categories.
    void SetUp() override
    {
        ASSERT_TRUE(
            QFile::exists(settings.writeIni(QStringLiteral("Brimlow"), "[General]\nTips=0\n")));
        const QString path = folder.path() + QLatin1Char('/');
        window = std::make_unique<TfrmMain>(TDesktopServices(), [path] { return path; });
        wizard = std::make_unique<TfrmBatchFrame>();
        wizard->show();
    }
    void TearDown() override
    {
        // Modal handlers still waiting are stopped first, so none of them fires against a window
        // that is being destroyed. The wizard goes before the main window.
        StopModalDrivers();
        wizard.reset();
        window.reset();
    }

    QString File(const QString& name) const { return folder.file(name); }

    // Saved as JPEG whatever the extension, so "a.png" is really JPEG data. The runs must detect
    // the format from the content.
    QString Photo(const QString& name, int w, int h, QColor color = Qt::blue)
    {
        const QString file = File(name);
        EXPECT_TRUE(MakeSolid(w, h, color).save(file, "JPG"));
        return file;
    }

    // A 100 x 100 red square whose middle 60 x 60 (x and y 20..79) is set to pixel value 0. This
    // leaves a 20-pixel red band on every side.
    QString PngFrame()
    {
        QImage frame = MakeSolid(100, 100, Qt::red);
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x)
                frame.setPixel(x, y, 0);
        const QString file = File(QStringLiteral("frame.png"));
        EXPECT_TRUE(frame.save(file, "PNG"));
        return file;
    }

    // Clicks Next; a message box that comes up is answered and its text kept.
    QString Next()
    {
        QString text;
        // The answer is armed before the click because a message box runs its own modal loop
        // inside the click and would otherwise block the test.
        AnswerMessageBox(QMessageBox::Ok, &text);
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        // Disarms a handler that no box used, so it cannot answer a message box raised later in
        // the test.
        StopModalDrivers();
        return text;
    }

    // A fresh wizard on the screen.
    void Restart()
    {
        StopModalDrivers();
        // Replacing the pointer destroys the previous wizard, so every later step starts on page 1
        // with the default options.
        wizard = std::make_unique<TfrmBatchFrame>();
        wizard->show();
    }

    // A PNG frame and the photos, then on to page 3.
    void ToOutputPage(const QStringList& photos, const QString& frame = QString(), bool png = true)
    {
        // An empty `frame` argument means a freshly drawn PNG frame. Callers pass `png` = false
        // together with a frame file.
        wizard->FrameFileName = frame.isEmpty() ? PngFrame() : frame;
        wizard->IsPngFrame = png;
        for (const QString& photo : photos)
            wizard->lsbPicture->addItem(photo);
        // Two clean Next clicks pass the frame check on page 1 and the photo check on page 2.
        ASSERT_TRUE(Next().isEmpty());
        ASSERT_TRUE(Next().isEmpty());
        ASSERT_EQ(wizard->Step, 3);
    }

    TScopedSettings settings;
    TTempDir folder;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TfrmBatchFrame> wizard;
};

TEST_F(BatchFrameTest, StartsOnTheFramePageWithTheDefaults)
{
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Batch Frame"));
    EXPECT_EQ(wizard->size(), QSize(500, 340));
    EXPECT_EQ(wizard->Step, 1);
    EXPECT_EQ(wizard->lblMsg->text(),
              QStringLiteral("Setup1:Select the frame which you want add to photos."));
    EXPECT_FALSE(wizard->btnBack->isEnabled());
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    EXPECT_TRUE(wizard->btnExit->isEnabled());
    EXPECT_EQ(wizard->pnPages->currentWidget(), wizard->pn1);
    // Index 1 writes prefixed copies beside the photos. Index 0, used by later tests, turns the
    // prefix off and overwrites the originals.
    EXPECT_EQ(wizard->DirectryIndex(), 1);
    EXPECT_EQ(wizard->SizeIndex(), 3);
    EXPECT_EQ(wizard->edtPrefix->text(), QStringLiteral("Pre"));
    EXPECT_FALSE(wizard->edtX->isEnabled());
    EXPECT_FALSE(wizard->lblX->isEnabled());
    EXPECT_FALSE(wizard->edtY->isEnabled());
    EXPECT_EQ(wizard->SpTBXProgressBar1->text(), QStringLiteral("0%"));
    EXPECT_EQ(wizard->SpeedButton3->toolTip(), QStringLiteral("Add"));
    EXPECT_EQ(wizard->SpeedButton4->toolTip(), QStringLiteral("Remove"));
}

TEST_F(BatchFrameTest, PageChecksStopNextAndBackGoesWithoutOne)
{
    // The check runs before the page changes, so the wizard stays on step 1 until a frame is set.
    EXPECT_EQ(Next(), QStringLiteral("Please select the frame file"));
    EXPECT_EQ(wizard->Step, 1);
    wizard->FrameFileName = PngFrame();
    EXPECT_TRUE(Next().isEmpty());
    EXPECT_EQ(wizard->Step, 2);
    EXPECT_EQ(wizard->lblMsg->text(),
              QStringLiteral("Setup2:Select photos that you want add frame to."));
    EXPECT_TRUE(wizard->btnBack->isEnabled());
    EXPECT_EQ(Next(), QStringLiteral("Please select the photo that you want add frame to"));
    EXPECT_EQ(wizard->Step, 2);
    // Page 2 only checks that the list is not empty. A path that does not exist still passes and
    // is dealt with during the run.
    wizard->lsbPicture->addItem(QStringLiteral("/nowhere/x.jpg"));
    EXPECT_TRUE(Next().isEmpty());
    EXPECT_EQ(wizard->lblMsg->text(), QStringLiteral("Setup3:Set the output options."));
    EXPECT_EQ(wizard->pnPages->currentWidget(), wizard->pn3);
    // Back runs no checks: two clicks go from page 3 to page 1, where Back is disabled again.
    QTest::mouseClick(wizard->btnBack, Qt::LeftButton);
    QTest::mouseClick(wizard->btnBack, Qt::LeftButton);
    EXPECT_EQ(wizard->Step, 1);
    EXPECT_FALSE(wizard->btnBack->isEnabled());
}

TEST_F(BatchFrameTest, FrameFromThePickerOrFromAPngFile)
{
    const QString category = folder.path() + QStringLiteral("/Frame/Plain/");
    QDir().mkpath(category);
    const QString a = WriteSimpleFrame(category + QStringLiteral("a.okx"), 10);
    const QString b = WriteSimpleFrame(category + QStringLiteral("b.okx"), 10);

    // Nothing selected: OK takes the first file.
    WhenModal<TfrmSelectFrame>(
        [](TfrmSelectFrame* p) { QTest::mouseClick(p->OK, Qt::LeftButton); });
    QTest::mouseClick(wizard->SpTBXButton2, Qt::LeftButton);
    EXPECT_EQ(wizard->FrameFileName, a);
    EXPECT_FALSE(wizard->IsPngFrame);
    // The picker is kept in a global and is parented to the wizard that opened it.
    EXPECT_EQ(frmSelectFrame->parent(), wizard.get());

    const QString png = PngFrame();
    // Answering the file dialog with a `.png` path makes the wizard treat the frame as a PNG,
    // which is why `IsPngFrame` flips to true.
    AnswerFileDialog(png);
    QTest::mouseClick(wizard->SpTBXButton1, Qt::LeftButton);
    EXPECT_EQ(wizard->FrameFileName, png);
    EXPECT_TRUE(wizard->IsPngFrame);

    // The selected item, and a cancelled picker changes nothing.
    WhenModal<TfrmSelectFrame>([](TfrmSelectFrame* p) {
        p->thuFrame->SetItemIndex(1);
        QTest::mouseClick(p->OK, Qt::LeftButton);
    });
    QTest::mouseClick(wizard->SpTBXButton2, Qt::LeftButton);
    EXPECT_EQ(wizard->FrameFileName, b);
    EXPECT_FALSE(wizard->IsPngFrame);
    WhenModal<TfrmSelectFrame>(
        [](TfrmSelectFrame* p) { QTest::mouseClick(p->Cancel, Qt::LeftButton); });
    QTest::mouseClick(wizard->SpTBXButton2, Qt::LeftButton);
    EXPECT_EQ(wizard->FrameFileName, b);
    // An empty answer stands for a cancelled file dialog, and the frame chosen last (b) stays.
    AnswerFileDialog(QString());
    QTest::mouseClick(wizard->SpTBXButton1, Qt::LeftButton);
    EXPECT_EQ(wizard->FrameFileName, b);
}

TEST_F(BatchFrameTest, EmptyCategoryInThePickerIsReportedAndKeepsTheFrame)
{
    QDir().mkpath(folder.path() + QStringLiteral("/Frame/Empty"));
    wizard->FrameFileName = QStringLiteral("kept.okx");
    QString text;
    WhenModal<TfrmSelectFrame>([&text](TfrmSelectFrame* p) {
        // The error box comes up from the OK click inside the picker, so its handler has to be
        // armed from within the picker's own handler.
        AnswerMessageBox(QMessageBox::Ok, &text);
        QTest::mouseClick(p->OK, Qt::LeftButton);
    });
    QTest::mouseClick(wizard->SpTBXButton2, Qt::LeftButton);
    // The empty category's error is shown as a message. Neither OK nor the error changes the frame
    // already set.
    EXPECT_EQ(text, QStringLiteral("List index out of bounds (0)"));
    EXPECT_EQ(wizard->FrameFileName, QStringLiteral("kept.okx"));
}

TEST_F(BatchFrameTest, PhotoListAddRemoveAndPreview)
{
    const QString tall = Photo(QStringLiteral("tall.jpg"), 100, 268, Qt::green);
    // Two adds of the same file give two rows.
    AnswerFileDialog(tall);
    QTest::mouseClick(wizard->SpeedButton3, Qt::LeftButton);
    AnswerFileDialog(tall);
    QTest::mouseClick(wizard->SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(wizard->lsbPicture->count(), 2); // no test for duplicates
    EXPECT_EQ(wizard->lsbPicture->item(0)->text(), tall);

    wizard->FrameFileName = PngFrame();
    // Moves on to page 2, where the preview box shows the row made current below.
    Next();
    wizard->lsbPicture->setCurrentRow(0);
    // Not decoded on the window's thread: the photo is painted once ready.
    EXPECT_GT(qRed(PixelAt(wizard->pbImage->grab().toImage(), 74, 67)), 100);
    QTRY_COMPARE_WITH_TIMEOUT(qRed(PixelAt(wizard->pbImage->grab().toImage(), 74, 67)) < 60, true,
                              10000);
    const QImage preview = wizard->pbImage->grab().toImage();
    // The photo is 100 x 268, and fitting it to the 134-pixel height halves it to 50 x 134.
    // Centring in 149 puts it at (149 - 50) / 2, which is 49.
    ASSERT_EQ(preview.size(), QSize(149, 134));
    // Full height, centred across: the photo covers x 49 .. 98.
    EXPECT_LT(MaxChannelDifference(preview.copy(49, 0, 50, 134), MakeSolid(50, 134, Qt::green)),
              12);
    // Both borders are probed: column 49 is inside the photo, while columns 47 and 100 fall
    // outside it.
    EXPECT_LT(qRed(PixelAt(preview, 49, 67)), 60);
    EXPECT_GT(qRed(PixelAt(preview, 47, 67)), 100);
    EXPECT_GT(qRed(PixelAt(preview, 100, 67)), 100);

    wizard->lsbPicture->item(1)->setSelected(true);
    QTest::mouseClick(wizard->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(wizard->lsbPicture->count(), 1);
}

TEST_F(BatchFrameTest, FramePreviewOfAPngAndOfAFrameFile)
{
    wizard->FrameFileName = PngFrame();
    wizard->IsPngFrame = true;
    // Made away from the window's thread, drawn once ready.
    const auto shown = [this] { return wizard->PaintBox1->grab().toImage(); };
    QTRY_COMPARE_WITH_TIMEOUT(PixelAt(shown(), 10, 10), qRgb(255, 0, 0), 10000);
    QImage preview = shown();
    // The 100 x 100 PNG is stretched to 200 x 176, so its 20-pixel band becomes 40 pixels across
    // and about 35 down. The sampled corners lie inside the band and the centre lies outside it.
    ASSERT_EQ(preview.size(), QSize(200, 176));
    // Stretched to the box: the red band is 20 % of each side.
    EXPECT_EQ(PixelAt(preview, 10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(preview, 195, 170), qRgb(255, 0, 0));
    EXPECT_NE(PixelAt(preview, 100, 88), qRgb(255, 0, 0));

    // With a 40-pixel band, drawing at twice the box size and then halving gives a 20-pixel band.
    // So x = 10 is red and x = 25 is not.
    wizard->FrameFileName = WriteSimpleFrame(File(QStringLiteral("f.okx")), 40);
    wizard->IsPngFrame = false;
    QTRY_COMPARE_WITH_TIMEOUT(qRed(PixelAt(shown(), 10, 88)), 255, 10000);
    preview = shown();
    // Rendered at twice the box and drawn reduced: a 20-pixel band.
    EXPECT_EQ(qRed(PixelAt(preview, 10, 88)), 255);
    EXPECT_NE(PixelAt(preview, 25, 88), qRgb(255, 0, 0));

    // A file of no known kind draws nothing and raises nothing.
    wizard->FrameFileName = File(QStringLiteral("missing.okx"));
    const QImage empty = wizard->PaintBox1->grab().toImage();
    EXPECT_NE(PixelAt(empty, 10, 88), qRgb(255, 0, 0));
}

TEST_F(BatchFrameTest, OutputOptionsAndTheKeyFilter)
{
    ToOutputPage({QStringLiteral("/x.jpg")});
    // Only the prefixed option (button 1) enables the prefix box.
    QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
    EXPECT_FALSE(wizard->edtPrefix->isEnabled());
    QTest::mouseClick(wizard->rgbDirectryItems->button(1), Qt::LeftButton);
    EXPECT_TRUE(wizard->edtPrefix->isEnabled());
    // Button 7 is the custom size, the only option that enables the width and height boxes and
    // their label.
    QTest::mouseClick(wizard->rgbSizeItems->button(7), Qt::LeftButton);
    EXPECT_TRUE(wizard->edtX->isEnabled());
    EXPECT_TRUE(wizard->lblX->isEnabled());
    EXPECT_TRUE(wizard->edtY->isEnabled());
    // The filter drops letters, spaces and the minus sign and keeps digits. Backspace still
    // passes, as the next check shows.
    QTest::keyClicks(wizard->edtX, QStringLiteral("1a2 -3"));
    EXPECT_EQ(wizard->edtX->text(), QStringLiteral("123"));
    QTest::keyClick(wizard->edtX, Qt::Key_Backspace);
    EXPECT_EQ(wizard->edtX->text(), QStringLiteral("12"));
    QTest::mouseClick(wizard->rgbSizeItems->button(0), Qt::LeftButton);
    EXPECT_FALSE(wizard->edtX->isEnabled());
}

TEST_F(BatchFrameTest, RunWithAPngFrameWritesPrefixedJpegs)
{
    const QString a = Photo(QStringLiteral("a.png"), 2000, 2000);
    const QString b = Photo(QStringLiteral("b.jpg"), 1600, 1200);
    ToOutputPage({a, b});
    // On page 3, Next starts the run, and the run completes before the click returns, so the
    // outputs can be checked right away.
    EXPECT_TRUE(Next().isEmpty());
    EXPECT_EQ(wizard->Step, 4);
    EXPECT_EQ(wizard->lblMsg->text(), QStringLiteral("Please wait for processing"));
    EXPECT_EQ(wizard->pnPages->currentWidget(), wizard->pn4);

    const QImage outA = DecodeImageFile(File(QStringLiteral("Prea.png")));
    // A square photo comes out 599 x 599 here, while the same photo with a frame file comes out
    // 600 x 600 in the next test.
    EXPECT_EQ(outA.size(), QSize(599, 599));
    // The output keeps the input's name and extension but holds JPEG data.
    EXPECT_EQ(Head(File(QStringLiteral("Prea.png"))), QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("Preb.jpg"))).size(), QSize(800, 600));
    // In prefixed mode the source photo keeps its full size.
    EXPECT_EQ(DecodeImageFile(a).size(), QSize(2000, 2000));
    // The bar counts one step for each listed photo, and it ends full.
    EXPECT_EQ(wizard->SpTBXProgressBar1->maximum(), 2);
    EXPECT_EQ(wizard->SpTBXProgressBar1->value(), 2);
    EXPECT_FALSE(wizard->btnBack->isEnabled());
    EXPECT_FALSE(wizard->btnNext->isEnabled());
    EXPECT_TRUE(wizard->btnExit->isEnabled());
    EXPECT_EQ(wizard->btnExit->text(), QStringLiteral("Finish"));
    QTest::mouseClick(wizard->btnExit, Qt::LeftButton);
    // Finish closes the wizard with a rejected result, the same as Exit.
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(BatchFrameTest, RunWithAFrameFileOverwritesTheOriginals)
{
    const QString a = Photo(QStringLiteral("a.png"), 2000, 2000);
    wizard->FrameFileName = WriteSimpleFrame(File(QStringLiteral("f.okx")), 50);
    wizard->IsPngFrame = false;
    wizard->lsbPicture->addItem(a);
    Next();
    Next();
    // Button 0 overwrites each photo in place, so no file with the prefix may appear.
    QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
    Next();
    const QImage out = DecodeImageFile(a);
    ASSERT_EQ(out.size(), QSize(600, 600));
    EXPECT_EQ(Head(a), QByteArray("\xFF\xD8\xFF"));
    // The photo's blue fills the centre, and the frame's red band appears at the left edge.
    EXPECT_GT(qBlue(PixelAt(out, 300, 300)), 200);
    EXPECT_GT(qRed(PixelAt(out, 10, 300)), 200);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("Pre*")}), QStringList());
}

TEST_F(BatchFrameTest, EmptyPrefixBecomesZzzForTheWholeRun)
{
    const QString a = Photo(QStringLiteral("a.jpg"), 320, 240);
    const QString b = Photo(QStringLiteral("b.jpg"), 320, 240);
    ToOutputPage({a, b});
    // Clearing the prefix does not stop the run. The empty prefix is replaced by "zzz", both in
    // the box and in every output name.
    wizard->edtPrefix->clear();
    Next();
    EXPECT_EQ(wizard->edtPrefix->text(), QStringLiteral("zzz"));
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("zzza.jpg"))));
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("zzzb.jpg"))));
}

TEST_F(BatchFrameTest, UnreadablePhotosAndTargetsAreSkipped)
{
    const QString good = Photo(QStringLiteral("good.jpg"), 320, 240);
    // This file has a picture extension but no picture data.
    const QString bad = folder.write(QStringLiteral("bad.jpg"), "not a picture");
    ToOutputPage({bad, File(QStringLiteral("missing.jpg")), good});
    Next();
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("Prebad.jpg"))));
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("Pregood.jpg"))).size(), QSize(800, 600));
    // Skipped photos still advance the bar, so it reaches 3 for 3 listed entries.
    EXPECT_EQ(wizard->SpTBXProgressBar1->value(), 3);
    EXPECT_EQ(wizard->btnExit->text(), QStringLiteral("Finish"));
}

TEST_F(BatchFrameTest, CustomSizesAreUsedAndBadOnesEndTheRunBeforeAnyPhoto)
{
    const QString a = Photo(QStringLiteral("a.jpg"), 400, 300);
    ToOutputPage({a});
    QTest::mouseClick(wizard->rgbSizeItems->button(7), Qt::LeftButton);
    wizard->edtX->setText(QStringLiteral("200"));
    // An empty height cannot be read as an integer.
    wizard->edtY->clear();
    QString text;
    AnswerMessageBox(QMessageBox::Ok, &text);
    // The box's text is captured directly rather than through Next(), because this message box
    // comes up after the page has already changed.
    QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("'' is not a valid integer value"));
    // The wizard is already on step 4, but the run stopped before the first photo: no output
    // exists and Exit stays disabled.
    EXPECT_EQ(wizard->Step, 4);
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("Prea.jpg"))));
    EXPECT_FALSE(wizard->btnExit->isEnabled());
}

TEST_F(BatchFrameTest, CustomSizeRun)
{
    const QString a = Photo(QStringLiteral("a.jpg"), 400, 300);
    ToOutputPage({a});
    QTest::mouseClick(wizard->rgbSizeItems->button(7), Qt::LeftButton);
    wizard->edtX->setText(QStringLiteral("200"));
    wizard->edtY->setText(QStringLiteral("200"));
    Next();
    // The 200 x 200 box fits the 400 x 300 photo by halving it, which keeps the 4:3 aspect and
    // gives 200 x 150.
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("Prea.jpg"))).size(), QSize(200, 150));
}

TEST_F(BatchFrameTest, TheOutputMenuOpensAFreshWizardEachTime)
{
    // The fixture's wizard is dropped, so the only wizard is the one the main window's menu item
    // creates.
    wizard.reset();
    QPointer<TfrmBatchFrame> first;
    WhenModal<TfrmBatchFrame>([&first](TfrmBatchFrame* w) {
        first = w;
        EXPECT_EQ(w->Step, 1);
        w->edtPrefix->setText(QStringLiteral("changed"));
        QTest::mouseClick(w->btnExit, Qt::LeftButton);
    });
    // The menu item shows the wizard modally, and the handler above closes it from inside that
    // modal loop.
    window->SpTBXItem15->trigger();
    ASSERT_TRUE(first);
    // The menu keeps the wizard it made in a global and parents it to the main window.
    EXPECT_EQ(frmBatchFrame, first);
    EXPECT_EQ(first->parent(), window.get());
    EXPECT_EQ(first->result(), QDialog::Rejected);

    WhenModal<TfrmBatchFrame>([](TfrmBatchFrame* w) {
        // The prefix changed during the first showing is gone, which shows the second showing is a
        // new wizard with its defaults.
        EXPECT_EQ(w->edtPrefix->text(), QStringLiteral("Pre"));
        QTest::mouseClick(w->btnExit, Qt::LeftButton);
    });
    window->SpTBXItem15->trigger();
    EXPECT_NE(frmBatchFrame, first);
    // The first wizard is still alive after being replaced, because its parent, the main window,
    // owns it.
    EXPECT_TRUE(first); // stays with the main window
}

TEST_F(BatchFrameTest, AFrameThatCannotBeReadIsNamedBeforeAnyPhotoIsTouched)
{
    const QString a = Photo(QStringLiteral("a.jpg"), 2000, 1500);
    const QByteArray original = ReadAll(a);
    const QByteArray png = ReadAll(PngFrame());
    // Half of a valid PNG file: the frame check must fail on this before any photo is opened.
    const QString cut = folder.write(QStringLiteral("cut.png"), png.left(png.size() / 2));
    ToOutputPage({a}, cut);
    QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
    // The bar still at 0 and the unchanged bytes of the photo show that the check ran before the
    // first photo.
    EXPECT_EQ(Next(), QStringLiteral("Cannot read the picture file ") + cut);
    EXPECT_EQ(ReadAll(a), original);
    EXPECT_EQ(wizard->SpTBXProgressBar1->value(), 0);

    // A frame file that does not load, the same.
    Restart();
    const QByteArray okx = ReadAll(WriteSimpleFrame(File(QStringLiteral("f.okx")), 20));
    // The first 20 bytes of a valid frame file, too short to load.
    const QString broken = folder.write(QStringLiteral("broken.okx"), okx.left(20));
    ToOutputPage({a}, broken, false);
    QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
    EXPECT_EQ(Next(), QStringLiteral("Cannot read the frame file ") + broken);
    EXPECT_EQ(ReadAll(a), original);

    // One whose pictures are over its budget, in the budget's own words.
    Restart();
    // The frame's embedded JPEG declares 16000 x 16000. The message starts with the frame's name,
    // and the rest is written by the size budget.
    const QString heavy = folder.write(
        QStringLiteral("heavy.okx"),
        CraftedFiles::SimpleFrameFile(CraftedFiles::JpegDeclaring(QSize(16000, 16000))));
    ToOutputPage({a}, heavy, false);
    const QString text = Next();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The frame file %1 is too large: ").arg(heavy)))
        << text.toStdString();
    EXPECT_EQ(ReadAll(a), original);
}

TEST_F(BatchFrameTest, PrefixedOutputsNeverReplaceAPhotoOfTheListNorLeaveTheFolder)
{
    const QString a = Photo(QStringLiteral("a.jpg"), 320, 240);
    const QString prea = Photo(QStringLiteral("Prea.jpg"), 320, 240, Qt::green);
    const QByteArray kept = ReadAll(prea);
    ToOutputPage({a, prea});
    // Photo a's output would be "Prea.jpg", which is also in the list, so a is refused. Photo prea
    // itself is framed into "PrePrea.jpg".
    EXPECT_EQ(Next(), QStringLiteral("This photo was not framed:\n") + a +
                          QStringLiteral(": the output would replace another photo of the list"));
    EXPECT_EQ(ReadAll(prea), kept);
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("PrePrea.jpg"))).size(), QSize(800, 600));
    EXPECT_EQ(wizard->btnExit->text(), QStringLiteral("Finish"));

    Restart();
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    ToOutputPage({a, prea});
    // A prefix holding "/" would write into another folder, so every photo is refused and `sub`
    // stays empty.
    wizard->edtPrefix->setText(QStringLiteral("sub/"));
    const QString text = Next();
    EXPECT_TRUE(text.startsWith(QStringLiteral("These 2 photos were not framed:\n") + a +
                                QStringLiteral(": the prefix holds a path delimiter\n")))
        << text.toStdString();
    EXPECT_EQ(QDir(File(QStringLiteral("sub"))).entryList(QDir::Files), QStringList());

    // Nor the frame the run reads.
    Restart();
    // "fr" + "ame.png" gives "frame.png", which is the PNG frame this run reads, so that output is
    // refused.
    const QString ame = Photo(QStringLiteral("ame.png"), 320, 240);
    ToOutputPage({ame});
    const QByteArray frame = ReadAll(wizard->FrameFileName);
    wizard->edtPrefix->setText(QStringLiteral("fr"));
    EXPECT_EQ(Next(), QStringLiteral("This photo was not framed:\n") + ame +
                          QStringLiteral(": the output would replace the frame"));
    EXPECT_EQ(ReadAll(wizard->FrameFileName), frame);
}

TEST_F(BatchFrameTest, PhotosNotFramedAreListedAtTheEndAndTheRunGoesOn)
{
    // The JPEG is tiny but declares 16000 x 16000, so it fails on its declared size, not on its
    // data.
    const QString huge = folder.write(QStringLiteral("huge.jpg"), JpegDeclaring(16000));
    const QString bad = folder.write(QStringLiteral("bad.jpg"), "not a picture");
    const QString good = Photo(QStringLiteral("good.jpg"), 320, 240);
    const QString locked = Photo(QStringLiteral("locked.jpg"), 320, 240);
    // An output name taken by a folder cannot be written, whoever runs it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Prelocked.jpg")));
    ToOutputPage({huge, bad, good, locked});
    const QString text = Next();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A header line and then one line for each photo not framed. The good photo is framed and is
    // not listed.
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("These 3 photos were not framed:"));
    EXPECT_EQ(lines[1], huge + QStringLiteral(": The picture file ") + huge +
                            QStringLiteral(" is too large: 16000 x 16000 pixels"));
    EXPECT_EQ(lines[2], bad + QStringLiteral(": the photo cannot be read"));
    EXPECT_EQ(lines[3],
              locked + QStringLiteral(": the output cannot be written. It is not a file."));
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("Pregood.jpg"))).size(), QSize(800, 600));
    EXPECT_EQ(wizard->SpTBXProgressBar1->value(), 4);
    EXPECT_EQ(wizard->btnExit->text(), QStringLiteral("Finish"));

    // A frame that leaves the photos no room: every photo is named.
    Restart();
    const QString wide = WriteSimpleFrame(File(QStringLiteral("wide.okx")), 60);
    ToOutputPage({good, locked}, wide, false);
    // Option 0 gives the smallest box, where 64 x 48 becomes 100 x 75 in the last test. The
    // 60-pixel band leaves no inner area there.
    QTest::mouseClick(wizard->rgbSizeItems->button(0), Qt::LeftButton);
    EXPECT_EQ(Next(), QStringLiteral("These 2 photos were not framed:\n") + good +
                          QStringLiteral(": the frame leaves no room in the box\n") + locked +
                          QStringLiteral(": the frame leaves no room in the box"));
}

TEST_F(BatchFrameTest, OutputsTallerThanJpegHoldsAreListedAndNothingIsWritten)
{
    const QString tall = Photo(QStringLiteral("tall.jpg"), 100, 10000);
    const QByteArray original = ReadAll(tall);
    // The same limit is checked for both frame kinds, each in a fresh wizard.
    for (const bool png : {true, false}) {
        Restart();
        ToOutputPage({tall}, png ? QString() : WriteSimpleFrame(File(QStringLiteral("f.okx")), 20),
                     png);
        QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
        QTest::mouseClick(wizard->rgbSizeItems->button(7), Qt::LeftButton);
        wizard->edtX->setText(QStringLiteral("1000"));
        // Fitting 100 x 10000 into a 1000 x 70000 box scales it by 7, giving 700 x 70000. JPEG
        // stores each side in 16 bits, so that height cannot be written.
        wizard->edtY->setText(QStringLiteral("70000"));
        const QString text = Next();
        EXPECT_TRUE(text.startsWith(QStringLiteral("This photo was not framed:\n") + tall +
                                    QStringLiteral(": the output of ")) &&
                    text.endsWith(QStringLiteral(" x 70000 pixels is too large for JPEG")))
            << text.toStdString();
        EXPECT_EQ(ReadAll(tall), original);
    }
}

TEST_F(BatchFrameTest, NamedPipesAreRefusedByNameWithoutWaitingForAWriter)
{
    const QString pipe = File(QStringLiteral("pipe.jpg"));
    // A reader opening a FIFO blocks until a writer appears, so the run has to refuse it by type
    // without opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A link to a photo is the photo.
    const QString link = File(QStringLiteral("link.jpg"));
    // The symlink leads to a real photo and is framed under the link's own name.
    ASSERT_TRUE(QFile::link(Photo(QStringLiteral("a.jpg"), 320, 240), link));
    ToOutputPage({pipe, link});
    EXPECT_EQ(Next(), QStringLiteral("This photo was not framed:\n") + pipe +
                          QStringLiteral(": the photo is a named pipe, not a file"));
    EXPECT_EQ(DecodeImageFile(File(QStringLiteral("Prelink.jpg"))).size(), QSize(800, 600));
    EXPECT_EQ(wizard->btnExit->text(), QStringLiteral("Finish"));

    // Opened as a photo, through the picture dialog and its preview.
    AnswerFileDialog(pipe);
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    // The same refusal appears on another path, the main window's photo opener.
    window->mOpenPhoto->trigger();
    EXPECT_EQ(message, QStringLiteral("Cannot read %1: it is a named pipe, not a file").arg(pipe));
}

TEST_F(BatchFrameTest, DamagedPhotosAreListedAndTheirOriginalsKept)
{
    // JPEGs cut short decode with a grey lower half: one of the kind the
    // fast decoder reads, and one with a comment, which Qt's reader reads.
    QStringList cut;
    for (const bool comment : {false, true}) {
        QImage picture = MakeGradient(320, 240);
        if (comment)
            picture.setText(QStringLiteral("Description"), QStringLiteral("cut short"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPG"));
        // 0xFF 0xFE is the JPEG comment marker, present only when the picture carries text.
        ASSERT_EQ(bytes.contains("\xFF\xFE"), comment);
        cut << folder.write(comment ? QStringLiteral("noted.jpg") : QStringLiteral("plain.jpg"),
                            bytes.left(bytes.size() * 3 / 4));
        ASSERT_EQ(DecodeImageFile(cut.back()).size(), QSize(320, 240));
    }
    const QByteArray plain = ReadAll(cut[0]);
    const QByteArray noted = ReadAll(cut[1]);
    const QString whole = Photo(QStringLiteral("whole.jpg"), 320, 240);
    ToOutputPage({cut[0], whole, cut[1]});
    QTest::mouseClick(wizard->rgbDirectryItems->button(0), Qt::LeftButton);
    EXPECT_EQ(Next(), QStringLiteral("These 2 photos were not framed:\n") + cut[0] +
                          QStringLiteral(": the photo is damaged\n") + cut[1] +
                          QStringLiteral(": the photo is damaged"));
    // Both damaged photos keep their original bytes, even though this is the overwrite mode. The
    // whole photo is framed to 800 x 600.
    EXPECT_EQ(ReadAll(cut[0]), plain);
    EXPECT_EQ(ReadAll(cut[1]), noted);
    EXPECT_EQ(DecodeImageFile(whole).size(), QSize(800, 600));
}

TEST_F(BatchFrameTest, PhotosNotFramedSayWhy)
{
    const QString missing = File(QStringLiteral("missing.jpg"));
    const QString locked = Photo(QStringLiteral("locked.jpg"), 320, 240);
    // chmod 0 removes every permission bit.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Whoever may read every file (root) frames it.
    const bool lockedOpens = QFile(locked).open(QIODevice::ReadOnly);
    // 65501 is one pixel over the limit the message names, which is 65500 a side.
    const QString tall =
        folder.write(QStringLiteral("tall.jpg"), CraftedFiles::JpegDeclaring(QSize(100, 65501)));
    // Files that end before their pixels do.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(MakeGradient(800, 600).save(&buffer, "BMP"));
    const QString halfBmp = folder.write(QStringLiteral("half.bmp"), bmp.left(bmp.size() / 2));
    const QByteArray gif = CraftedFiles::GifOnScreen(QSize(16, 16));
    // A GIF missing its last three bytes.
    const QString cutGif = folder.write(QStringLiteral("cut.gif"), gif.left(gif.size() - 3));
    ToOutputPage({missing, locked, tall, halfBmp, cutGif});
    const QStringList lines = Next().split(QLatin1Char('\n'));
    QStringList expected = {missing + QStringLiteral(": the photo does not exist"),
                            locked + QStringLiteral(": the photo may not be read"),
                            tall + QStringLiteral(": The picture file ") + tall +
                                QStringLiteral(" is too large: 100 x 65501 pixels, more than "
                                               "65500 a side"),
                            halfBmp + QStringLiteral(": the photo is damaged"),
                            cutGif + QStringLiteral(": the photo is damaged")};
    if (lockedOpens)
        expected.removeAt(1);
    // The header line is skipped, and the reasons are compared in list order.
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(BatchFrameTest, TypedNamesOfAnyTypeAreTakenAlsoBesideTheListsSelection)
{
    const QString png = Photo(QStringLiteral("a.png"), 40, 30);
    const QString jpg = Photo(QStringLiteral("b.jpg"), 40, 30);
    const QString png2 = Photo(QStringLiteral("c.png"), 40, 30);
    const QString jpg2 = Photo(QStringLiteral("d.jpg"), 40, 30);
    // Types into the name box, after Ctrl+A in the list where SelectAll, and
    // presses "Open" when it is enabled; the photos added.
    const auto typeAndOpen = [this](const QString& typed, bool selectAll, bool* enabled) {
        // Each call starts from an empty list, so the result holds only what that one dialog
        // added.
        wizard->lsbPicture->clear();
        WhenModal<QFileDialog>([this, typed, selectAll, enabled](QFileDialog* dialog) {
            // Points the dialog at the test folder so the typed bare names resolve there.
            dialog->setDirectory(folder.path());
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            // The dialog shows its detailed list.
            auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(edit && buttons && list);
            // Typed as a user types: into the focused name box.
            dialog->activateWindow();
            // Keys go to the active window, so typing waits for the dialog to be active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            if (selectAll) {
                // The two JPEGs, by name, once the folder is listed and sorted.
                QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 2, 10000);
                QTRY_COMPARE_WITH_TIMEOUT(list->model()->index(0, 0, list->rootIndex()).data(),
                                          QVariant(QStringLiteral("b.jpg")), 10000);
                list->setFocus();
                QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
                // Ctrl+A in the list puts the quoted names of all selected files into the name
                // box.
                ASSERT_TRUE(edit->text().contains(QStringLiteral("\"d.jpg\"")));
            }
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, typed);
            // The completion list, when it came up, would take the click.
            if (QCompleter* completion = edit->completer())
                completion->popup()->hide();
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            *enabled = open->isEnabled();
            if (*enabled)
                QTest::mouseClick(open, Qt::LeftButton);
            // If Open was disabled or did not close the dialog, rejecting it lets the wizard's add
            // call return.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(wizard->SpeedButton3, Qt::LeftButton);
        QStringList added;
        for (int i = 0; i < wizard->lsbPicture->count(); ++i)
            added << wizard->lsbPicture->item(i)->text();
        return added;
    };
    bool enabled = false;
    EXPECT_EQ(typeAndOpen(QStringLiteral("a.png"), false, &enabled), QStringList({png}));
    EXPECT_TRUE(enabled);
    enabled = false;
    EXPECT_EQ(typeAndOpen(QStringLiteral("\"b.jpg\" \"c.png\""), false, &enabled),
              QStringList({jpg, png2}));
    EXPECT_TRUE(enabled);

    // Beside the selection: the files as the list shows them, then the ones
    // it does not show, each once.
    EXPECT_EQ(typeAndOpen(QStringLiteral(" \"c.png\" \"b.jpg\""), true, &enabled),
              QStringList({jpg, jpg2, png2}));
    EXPECT_TRUE(enabled);
    // A name that is not there is answered as when it is typed alone.
    for (const bool selectAll : {false, true}) {
        // A missing name disables Open whether or not a selection sits beside it, and nothing is
        // added.
        EXPECT_EQ(typeAndOpen(QStringLiteral(" \"gone.png\""), selectAll, &enabled), QStringList());
        EXPECT_FALSE(enabled);
    }
}

TEST_F(BatchFrameTest, AWizardDestroyedDuringItsRunStopsTheRunAndLeavesWholeOutputs)
{
    // More photos than the run has in work at once.
    const int count = 2 * TWorkPool::Instance().WorkerCount() + 2;
    QStringList photos;
    for (int i = 0; i < count; ++i)
        photos << Photo(QStringLiteral("p%1.jpg").arg(i), 64, 48);
    ToOutputPage(photos);
    QTest::mouseClick(wizard->rgbSizeItems->button(0), Qt::LeftButton);

    // The desktop session ending destroys the window from inside the event
    // loop the run turns: here once the first photo is done.
    TfrmBatchFrame* const shown = wizard.release();
    const QPointer<TfrmBatchFrame> alive(shown);
    QObject::connect(shown->SpTBXProgressBar1, &QProgressBar::valueChanged, qApp,
                     [shown](int value) {
                         if (value == 1)
                             QTimer::singleShot(0, qApp, [shown] { delete shown; });
                     });
    QTest::mouseClick(shown->btnNext, Qt::LeftButton);
    // The click returns only after the wizard is gone, so the run has to notice that its window is
    // being destroyed and stop.
    ASSERT_TRUE(alive.isNull());

    const QStringList outputs =
        QDir(folder.path()).entryList({QStringLiteral("Pre*")}, QDir::Files | QDir::Hidden);
    // At least the first photo was written and not every photo was, and each output found is a
    // whole JPEG from start marker to end marker.
    EXPECT_GE(outputs.size(), 1);
    EXPECT_LT(outputs.size(), count);
    for (const QString& output : outputs) {
        const QByteArray bytes = ReadAll(File(output));
        EXPECT_TRUE(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"))
            << output.toStdString();
        EXPECT_EQ(DecodeImageFile(File(output)).size(), QSize(100, 75)) << output.toStdString();
    }
    // Nothing else was left beside them: the photos, the frame and the outputs.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              count + 1 + outputs.size());

    // Destroyed while the list of the photos not framed is up: the list goes
    // with it.
    Restart();
    // The missing photo makes the run end with the list of photos not framed.
    ToOutputPage({File(QStringLiteral("missing.jpg")), photos[0]});
    TfrmBatchFrame* const listing = wizard.release();
    const QPointer<TfrmBatchFrame> listed(listing);
    // Deleting the wizard while its message box is up must close the box along with it and end the
    // click.
    WhenModal<QMessageBox>([listing](QMessageBox*) { delete listing; });
    QTest::mouseClick(listing->btnNext, Qt::LeftButton);
    EXPECT_TRUE(listed.isNull());
}
