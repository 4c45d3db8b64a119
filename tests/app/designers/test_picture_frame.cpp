// The picture frame designer: its window, loading a picture, the preview that
// follows each finished drag, storing the frame file with "OK", and the main
// window's "New Picture Frame" command that shows the new frame in the
// frame list.

#include "FrameMakerBase.h"
#include "MainForm.h"
#include "ModalDriver.h"
#include "PicFrameMaker.h"
#include "PictureFrame.h"
#include "SidePanel.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
    int Count = 0;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PictureFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Frame/User"))));
        // Each test gets an 810 x 560 picture in the temporary folder and an empty Frame/User
        // folder there, which "OK" writes into.
        picture = folder.file(QStringLiteral("Wood.png"));
        ASSERT_TRUE(MakeGradient(810, 560).save(picture, "PNG"));
    }
    void TearDown() override
    {
        // Modal drivers are stopped before the dialog is destroyed, so a pending answer cannot
        // reach a dialog that no longer exists.
        StopModalDrivers();
        dialog.reset();
    }

    // The trailing slash matters: frame names and the expected paths below are built by appending
    // to this string.
    QString ProgramFolder() const { return folder.path() + QLatin1Char('/'); }

    TfrmPictureFrame* Show()
    {
        const QString path = ProgramFolder();
        // The dialog gets the temporary folder as its program folder through the lambda, so
        // nothing is written beside the real program.
        dialog = std::make_unique<TfrmPictureFrame>(nullptr, [path] { return path; });
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog.get();
    }

    // "Load picture" answered with Path; the dialog's folder is kept.
    void LoadPicture(const QString& path, QString* directory = nullptr)
    {
        // The answer is queued before the click because the file dialog runs modally and the click
        // returns only after it closes.
        WhenModal<QFileDialog>([=](QFileDialog* fileDialog) {
            if (directory)
                *directory = fileDialog->directory().absolutePath();
            // The file name box keeps its text while it has the focus, as it
            // has from the second showing on.
            if (QWidget* focus = fileDialog->focusWidget())
                focus->clearFocus();
            fileDialog->selectFile(path);
            // The dialog is accepted through QDialog so the file named by selectFile is taken as
            // the choice.
            static_cast<QDialog*>(fileDialog)->accept();
        });
        dialog->SpTBXButton3->click();
    }

    TTempDir folder;
    QString picture;
    std::unique_ptr<TfrmPictureFrame> dialog;
};

TEST_F(PictureFrameTest, WindowTextsPlacesAndTheGridAfterShowing)
{
    TfrmPictureFrame* form = Show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Create picture frame from a picture"));
    // The window has a fixed size, and the panel, grid control and preview box must keep the
    // places the tests below measure.
    EXPECT_EQ(form->size(), QSize(676, 436));
    EXPECT_EQ(form->FrameSplit1->size(), QSize(405, 280));
    // The panel is 4 pixels wider and taller than FrameSplit1's 405 x 280, which leaves 2 pixels
    // around it.
    EXPECT_EQ(form->SpTBXPanel2->geometry(), QRect(16, 16, 409, 284));
    EXPECT_EQ(form->PaintBox1->geometry(), QRect(440, 32, 201, 201));
    EXPECT_EQ(form->FrameSplit1->GetBKColor(), MakeColorRef(255, 255, 255));
    const std::tuple<QPushButton*, const char*, QRect> buttons[] = {
        {form->SpTBXButton3, "Load picture", QRect(24, 304, 75, 25)},
        {form->SpTBXButton1, "OK", QRect(224, 392, 75, 25)},
        {form->SpTBXButton2, "Cancel", QRect(352, 392, 75, 25)},
    };
    for (const auto& [button, caption, place] : buttons) {
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
        // The place's size, or more where the caption needs it.
        EXPECT_EQ(button->geometry(),
                  QRect(place.topLeft(), place.size().expandedTo(button->sizeHint())))
            << caption;
        // Without autoDefault, no button takes Enter on its own.
        EXPECT_FALSE(button->autoDefault()) << caption;
    }
    EXPECT_EQ(form->OpenPictureDialog1->nameFilters(), TfrmMain::OpenPictureFilters());

    TDSplit* grid = form->FrameSplit1->Grid();
    ASSERT_NE(grid, nullptr);
    // The first grid is inset 10 on every side of the 405 x 280 control: 405 - 20 = 385 and 280 -
    // 20 = 260.
    EXPECT_EQ(grid->GetRect(), (TGPRect{10, 10, 385, 260}));
    EXPECT_TRUE(grid->Selected);
    // A second showing makes no second grid.
    form->hide();
    form->show();
    // The grid is the only object the split control holds after the form is shown again.
    EXPECT_EQ(form->FrameSplit1->GetObjects().size(), 1u);
}

TEST_F(PictureFrameTest, PreviewIsBlankUntilAPictureIsLoaded)
{
    TfrmPictureFrame* form = Show();
    // With no picture loaded, RenderPreview returns a null image rather than a blank one.
    EXPECT_TRUE(TfrmPictureFrame::RenderPreview(*form->FrameSplit1, 603, 603).isNull());
    const QImage before = form->PaintBox1->grab().toImage();

    QString directory;
    LoadPicture(picture, &directory);
    // The file dialog opened in the folder that holds the picture.
    EXPECT_EQ(QDir(directory), QDir(folder.path()));
    EXPECT_EQ(form->FrameSplit1->GetLoadedPicture().size(), QSize(810, 560));

    const QImage preview = TfrmPictureFrame::RenderPreview(*form->FrameSplit1, 603, 603);
    EXPECT_EQ(preview.size(), QSize(603, 603));
    const QImage shown = form->PaintBox1->grab().toImage();
    // The preview box is 201 x 201, so a drawing of 200 x 200 leaves column 200 and row 200
    // untouched.
    EXPECT_FALSE(SamePixels(before, shown));
    // Drawn at 200 x 200: the last column and row stay white.
    EXPECT_EQ(PixelAt(shown, 200, 100), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(shown, 100, 200), qRgb(255, 255, 255));
    EXPECT_NE(PixelAt(shown, 2, 100), qRgb(255, 255, 255)); // the left band
}

TEST_F(PictureFrameTest, PreviewFollowsADragOnlyAtTheRelease)
{
    TfrmPictureFrame* form = Show();
    LoadPicture(picture);
    QCoreApplication::processEvents();
    // Counting starts only after the load's own repaints have been processed, so only paints
    // caused by the drag are counted.
    TPaintCounter counter(form->PaintBox1);
    TFrameSplit* split = form->FrameSplit1;
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(20, 10)); // P0's square
    // The move is built by hand so it carries the held left button and the control treats it as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(900, 10), split->mapToGlobal(QPointF(900, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &move);
    QCoreApplication::processEvents();
    // While the button is held the preview is not repainted, however far the cut moves.
    EXPECT_EQ(counter.Count, 0);
    // Released outside the control.
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(900, 10));
    // The repaint after the release may be queued, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&counter] { return counter.Count > 0; }));
    // The cut does not follow the pointer to x 900: it stays at 384, inside the grid, whose right
    // edge is 10 + 385 = 395.
    EXPECT_EQ(split->Grid()->Splits[0].X, 384);
}

TEST_F(PictureFrameTest, OkStoresThePiecesAsANewPictureFrameFile)
{
    TfrmPictureFrame* form = Show();
    LoadPicture(picture);
    // The click is bracketed by two timestamps, so the time in the file name must fall between
    // them.
    const QDateTime before = QDateTime::currentDateTime();
    form->SpTBXButton1->click();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    const QFileInfo info(form->FileName);
    // 12 is the length of "/Frame/User/".
    EXPECT_EQ(form->FileName.left(ProgramFolder().size() + 12),
              ProgramFolder() + QStringLiteral("/Frame/User/"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{14}\\.okx$")).match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    // Named after the local date and time, not UTC.
    EXPECT_GE(info.fileName().left(14), before.toString(QStringLiteral("yyyyMMddHHmmss")));
    EXPECT_LE(info.fileName().left(14), after.toString(QStringLiteral("yyyyMMddHHmmss")));
    const QByteArray bytes = ReadAll(form->FileName);
    ASSERT_GE(bytes.size(), 6);
    EXPECT_EQ(bytes.left(6), QByteArray("OKX\0\0\2", 6));

    TPicFrameMaker maker;
    maker.LoadFromFile(form->FileName);
    // The default corners, 20 x 20 on screen, at half scale.
    EXPECT_EQ(maker.GetTopBand(), 40);
    EXPECT_EQ(maker.GetLeftBand(), 40);
    EXPECT_EQ(maker.GetAddedWidth(), 80);
    EXPECT_EQ(maker.GetAddedHeight(), 80);
}

TEST_F(PictureFrameTest, OkWithoutAPictureWritesAFrameOfEmptyPieces)
{
    TfrmPictureFrame* form = Show();
    form->SpTBXButton1->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(form->FileName).left(6), QByteArray("OKX\0\0\2", 6));
    TPicFrameMaker maker;
    maker.LoadFromFile(form->FileName);
    // With no picture, no pieces are cut and the frame adds no width.
    EXPECT_EQ(maker.GetAddedWidth(), 0);
}

TEST_F(PictureFrameTest, OkWithoutTheUserFolderReportsAndStaysOpen)
{
    // Without the Frame folder, the file's Frame/User folder does not exist and the file cannot be
    // created.
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Frame"))).removeRecursively());
    TfrmPictureFrame* form = Show();
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    form->SpTBXButton1->click();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file "))) << message.toStdString();
    // The message shows the path with repeated separators collapsed, which is why FileName is
    // passed through cleanPath before the comparison.
    EXPECT_TRUE(message.contains(QDir::cleanPath(form->FileName)));
    EXPECT_FALSE(form->FileName.isEmpty());
    // On that failure the dialog stays open and is not accepted, even though FileName has already
    // been set.
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
}

TEST_F(PictureFrameTest, CancelLeavesNoFile)
{
    TfrmPictureFrame* form = Show();
    LoadPicture(picture);
    form->SpTBXButton2->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(form->FileName.isEmpty());
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Frame/User"))).isEmpty());
}

TEST_F(PictureFrameTest, UndecodablePictureIsReportedAndTheEarlierOneKept)
{
    // The file has a .jpg name but holds plain text, so it cannot be decoded.
    const QString bad = folder.write(QStringLiteral("bad.jpg"), QByteArray("no picture"));
    TfrmPictureFrame* form = Show();
    LoadPicture(picture);
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    LoadPicture(bad);
    EXPECT_TRUE(message.contains(QFileInfo(bad).fileName())) << message.toStdString();
    // The earlier 810 x 560 picture is still the loaded one.
    EXPECT_EQ(form->FrameSplit1->GetLoadedPicture().size(), QSize(810, 560));
}

TEST_F(PictureFrameTest, PictureShownZeroPixelsWideOrHighIsRefusedAndTheEarlierOneKept)
{
    TfrmPictureFrame* form = Show();
    LoadPicture(picture);
    const TGPRect shown = form->FrameSplit1->GetDisplayRect();
    const int firstCut = form->FrameSplit1->Grid()->Splits[0].X;
    // Scaled to fit the control, a picture 1 pixel wide and 20000 high comes out 0 pixels wide,
    // and the turned case comes out 0 pixels high.
    for (const QSize size : {QSize(1, 20000), QSize(20000, 1)}) {
        const QString thin = folder.file(QStringLiteral("thin.png"));
        ASSERT_TRUE(MakeSolid(size.width(), size.height(), Qt::red).save(thin, "PNG"));
        QString message;
        AnswerMessageBox(QMessageBox::Ok, &message);
        LoadPicture(thin);
        // The message says "narrow" when the width is the side that is too small and "low" when
        // the height is.
        const QString why = size.width() == 1 ? QStringLiteral("narrow") : QStringLiteral("low");
        EXPECT_EQ(message, QStringLiteral("The picture file %1 is too %2 to cut into frame pieces: "
                                          "%3 x %4 pixels")
                               .arg(thin, why)
                               .arg(size.width())
                               .arg(size.height()));
        EXPECT_EQ(form->FrameSplit1->GetLoadedPicture().size(), QSize(810, 560));
        // The display rect and the first cut keep their values, so a refused picture leaves the
        // grid as it was.
        EXPECT_EQ(form->FrameSplit1->GetDisplayRect().Width, shown.Width);
        EXPECT_EQ(form->FrameSplit1->GetDisplayRect().Height, shown.Height);
        EXPECT_EQ(form->FrameSplit1->Grid()->Splits[0].X, firstCut);
    }
}

TEST_F(PictureFrameTest, FrameTooLargeForAFrameFileIsRefusedAndNothingWritten)
{
    const QString large = folder.file(QStringLiteral("Large.jpg"));
    // 10000 x 8000 makes the 80 megapixels counted in the comment below.
    ASSERT_TRUE(MakeSolid(10000, 8000, QColor(120, 80, 40)).save(large, "JPG"));
    TfrmPictureFrame* form = Show();
    LoadPicture(large);
    // Bands of 120 of the 280 rows and 150 of the 350 columns shown: the
    // pieces hold 98 % of the 80 megapixels, more than a frame file's
    // pictures may take (256 MB decoded).
    ASSERT_EQ(form->FrameSplit1->Grid()->GetRect(), (TGPRect{27, 0, 350, 280}));
    auto& p = form->FrameSplit1->Grid()->Splits;
    // These Y cuts put 120 rows above 120 and 120 rows below 160 (280 - 160); the X cuts at 177
    // and 227 each lie 150 columns from the grid's edges at 27 and 377.
    p[2].Y = 120, p[3].Y = p[9].Y = 130, p[4].Y = p[10].Y = 150, p[8].Y = 160;
    p[11].X = 177, p[5].X = 227;
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    form->SpTBXButton1->click();
    EXPECT_TRUE(message.contains(QStringLiteral("too large")) &&
                message.contains(QStringLiteral("256 MB")))
        << message.toStdString();
    EXPECT_TRUE(form->isVisible());
    // The size is refused before anything is written, so the user folder stays empty.
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Frame/User"))).isEmpty());
}

TEST_F(PictureFrameTest, NewFrameNamesAreDatedAndNeverReplaceAnEarlierFrame)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The date and time in the name come from the given QDateTime, which keeps the name
    // predictable.
    const QString first = TfrmPictureFrame::NewFrameName(ProgramFolder(), when);
    EXPECT_EQ(first, ProgramFolder() + QStringLiteral("/Frame/User/20260304050607.okx"));
    // This creates an empty file under the first name, so the next call sees that name as taken.
    QFile(first).open(QIODevice::WriteOnly);
    // A taken name gets "_2" before the extension instead of being overwritten.
    EXPECT_EQ(TfrmPictureFrame::NewFrameName(ProgramFolder(), when),
              ProgramFolder() + QStringLiteral("/Frame/User/20260304050607_2.okx"));
}

// --- The main window's command ------------------------------------------------

class NewPictureFrameCommandTest : public PictureFrameTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the temporary folder exists before the settings and the
        // main window use it.
        PictureFrameTest::SetUp();
        // No tip of the day before the window.
        settings.writeIni(QStringLiteral("Brimlow"), "[General]\nTips=0\n");
        // A Classic category, which stays empty, is created so there is a category to start from
        // other than User.
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Frame/Classic"))));
        const QString path = ProgramFolder();
        window = std::make_unique<TfrmMain>(TDesktopServices(), [path] { return path; });
        window->FormShow();
        panel = window->SidePanel.get();
        panel->lsbFrame->setCurrentIndex(panel->lsbFrame->findText(QStringLiteral("Classic")));
        // The combo box is set in code, so the change handler is called by hand to load the
        // Classic list.
        window->lsbFrameChange();
        ASSERT_TRUE(WaitIdle());
    }
    void TearDown() override
    {
        StopModalDrivers();
        // panel is set only once SetUp gets that far, and WaitIdle would dereference it.
        if (panel)
            WaitIdle();
        window.reset();
    }

    bool WaitIdle()
    {
        // The wait lasts at most 20 seconds; events are processed in 5 ms slices so thumbnail
        // loading can move on.
        const QDeadlineTimer deadline(20000);
        while (panel->thuFrame->State() != TPicThumb::StateIdle && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The state is read again, so the result is true only if loading ended and was not cut off
        // by the deadline.
        return panel->thuFrame->State() == TPicThumb::StateIdle;
    }

    TScopedSettings settings;
    std::unique_ptr<TfrmMain> window;
    TSidePanel* panel = nullptr;
};

TEST_F(NewPictureFrameCommandTest, StoredFrameShowsInTheUserCategory)
{
    QString stored;
    WhenModal<TfrmPictureFrame>([&stored](TfrmPictureFrame* form) {
        // The command opens the dialog with the main window as its parent.
        EXPECT_EQ(form->parentWidget(), frmMain.data());
        form->SpTBXButton1->click();
        stored = form->FileName;
    });
    panel->mNewPictureFrame->trigger();
    ASSERT_FALSE(stored.isEmpty());
    // The global frmPictureFrame points to the same dialog that stored the file.
    EXPECT_EQ(frmPictureFrame->FileName, stored);
    // After storing, the command switches the category list to User, where the new file is.
    EXPECT_EQ(panel->lsbFrame->currentText(), QStringLiteral("User"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(panel->thuFrame->Count(), 1);
    EXPECT_EQ(QFileInfo(panel->thuFrame->FileList().at(0)), QFileInfo(stored));
    // The new frame is listed, but none is selected.
    EXPECT_EQ(panel->thuFrame->ItemIndex, -1);
}

TEST_F(NewPictureFrameCommandTest, CancelLeavesTheFrameListAlone)
{
    WhenModal<TfrmPictureFrame>([](TfrmPictureFrame* form) { form->SpTBXButton2->click(); });
    panel->mNewPictureFrame->trigger();
    EXPECT_EQ(panel->lsbFrame->currentText(), QStringLiteral("Classic"));
    // With Cancel, the list stays on the empty Classic category and no file is written.
    EXPECT_EQ(panel->thuFrame->Count(), 0);
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Frame/User"))).isEmpty());
}

} // namespace
