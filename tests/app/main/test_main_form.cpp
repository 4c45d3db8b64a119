// The main window: start-up order, the status bar, the Undo/Redo state and
// every command of the window, driven headless through its menus, buttons and
// the canvas's mouse events.

#include "DesktopServices.h"
#include "FontSelectDialog.h"
#include "HandlerGuard.h"
#include "MainForm.h"
#include "ModalDriver.h"
#include "QynKadrix.h"
#include "SidePanel.h"
#include "TestSupport.h"
#include "TipForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// What the stand-ins for the desktop were asked.
struct TDesktopLog
{
    QStringList Wallpapers;
    QStringList Helps;
    // Read by TFakeHelp on each call; false makes it call the not-shown callback.
    bool HelpShown = true;
    QStringList Addresses;
    // Returned by TFakeWallpaper as the outcome; false makes the window see a refusal.
    bool WallpaperTaken = true;
};

// Logs each file name and answers with WallpaperTaken. The flag is read at call time, so a test
// can change it after the window is built.
class TFakeWallpaper : public TWallpaperSetter
{
public:
    explicit TFakeWallpaper(TDesktopLog* log) : m_log(log) {}
    bool SetWallpaper(const QString& FileName) override
    {
        m_log->Wallpapers << FileName;
        return m_log->WallpaperTaken;
    }

private:
    TDesktopLog* m_log;
};

// Logs each help file. When HelpShown is false it calls NotShown at once, inside the ShowHelp
// call.
class TFakeHelp : public THelpViewer
{
public:
    explicit TFakeHelp(TDesktopLog* log) : m_log(log) {}
    void ShowHelp(const QString& FileName, std::function<void()> NotShown) override
    {
        m_log->Helps << FileName;
        if (!m_log->HelpShown)
            NotShown();
    }

private:
    TDesktopLog* m_log;
};

// Logs each address and opens nothing.
class TFakeAddresses : public TAddressOpener
{
public:
    explicit TFakeAddresses(TDesktopLog* log) : m_log(log) {}
    void OpenAddress(const QString& Address) override { m_log->Addresses << Address; }

private:
    TDesktopLog* m_log;
};

// A frame picture with a transparent opening in its middle.
QImage MakeFramePicture(int width, int height, QColor band)
{
    // The middle three fifths in each direction become fully transparent. For 400 by 300 that is x
    // from 80 to 319 and y from 60 to 239, and the rest keeps the band colour.
    QImage image = MakeSolid(width, height, band);
    for (int y = height / 5; y < height - height / 5; ++y)
        for (int x = width / 5; x < width - width / 5; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

class MainFormTest : public ::testing::Test
{
protected:
    // Tips=0 keeps the tip dialog away. StartUp waits for the default frame, a 400 by 300
    // Default.png with an opening, and the default photo, an 800 by 600 Default.jpg gradient.
    void SetUp() override
    {
        WriteTipsIni("[General]\nTips=0\n");
        ASSERT_TRUE(MakeFramePicture(400, 300, QColor(150, 30, 30)).save(Folder("Default.png")));
        ASSERT_TRUE(MakeGradient(800, 600).save(Folder("Default.jpg"), "JPG"));
    }
    void TearDown() override
    {
        StopModalDrivers();
        window.reset();
    }

    QString Folder(const QString& name) const { return folder.file(name); }

    // Writes the whole settings file, creating its folder first. Tests that delete the file
    // instead get the tip dialog at start-up.
    void WriteTipsIni(const QByteArray& text)
    {
        const QString file = settings.iniFile(QStringLiteral("Brimlow"));
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Each service writes into the fixture's log. The folder function returns the temporary folder
    // with a trailing slash, which is why the wallpaper and help tests expect paths with a doubled
    // slash.
    std::unique_ptr<TfrmMain> MakeWindow()
    {
        TDesktopServices services;
        services.Wallpaper = std::make_unique<TFakeWallpaper>(&log);
        services.Help = std::make_unique<TFakeHelp>(&log);
        services.Addresses = std::make_unique<TFakeAddresses>(&log);
        const QString path = folder.path() + QLatin1Char('/');
        return std::make_unique<TfrmMain>(std::move(services), [path] { return path; });
    }

    // Creates (unless made already) and shows the window and waits for the default frame and photo.
    void StartUp()
    {
        // A test may build the window first to look at it before the first show; StartUp then
        // shows that same window.
        if (!window)
            window = MakeWindow();
        window->ShowMaximised();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Canvas()->Photo->Loaded; }));
    }

    TQynKadrix* Canvas() const { return window->QynKadrix1; }

    // Selects the photo by a click through the frame's opening.
    void SelectPhoto()
    {
        // The centre falls inside the frame's transparent opening, so the click reaches the photo
        // under it rather than the frame band.
        const QPoint centre(Canvas()->width() / 2, Canvas()->height() / 2);
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(Canvas()->Photo->Selected);
    }

    // Answers the next file dialog with Path, or cancels it for an empty path.
    void AnswerFileDialog(const QString& path, QStringList* filters = nullptr,
                          QString* selectedFilter = nullptr)
    {
        // The lambda copies the path and both output pointers. Filters are read before the answer,
        // so they show what the dialog offered.
        WhenModal<QFileDialog>([=](QFileDialog* dialog) {
            if (filters)
                *filters = dialog->nameFilters();
            if (selectedFilter)
                *selectedFilter = dialog->selectedNameFilter();
            // An empty path rejects the dialog, as the Cancel button would.
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // QFileDialog declares accept as protected, so the call goes through the public
            // QDialog declaration. Being virtual, it still runs the file dialog's own accept.
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    // Gives nullptr when the overlay at that index is not a text, for example a clip-art.
    TTextClass* OverlayText(size_t index) const
    {
        return dynamic_cast<TTextClass*>(Canvas()->Overlays.at(index).get());
    }

    TScopedSettings settings;
    TTempDir folder;
    TDesktopLog log;
    std::unique_ptr<TfrmMain> window;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// --- Start-up --------------------------------------------------------------------

TEST_F(MainFormTest, StartUpCentresTheDefaultFrameAndPhotoInTheFinalCanvas)
{
    StartUp();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvo 2.38"));
    EXPECT_EQ(frmMain.data(), window.get());
    EXPECT_EQ(window->SpTBXTabControl1->currentIndex(), 0);

    const TQynKadrix* canvas = Canvas();
    // The default box is 80% of the canvas in each direction, truncated to an int.
    EXPECT_EQ(canvas->DefaultBoxWidth, int(canvas->width() * 0.8));
    EXPECT_EQ(canvas->DefaultBoxHeight, int(canvas->height() * 0.8));
    ASSERT_TRUE(canvas->Frame->Loaded);
    const TGPRect frame = canvas->GetFrameRect();
    EXPECT_EQ(frame.Width, canvas->DefaultBoxWidth);
    EXPECT_EQ(frame.Height, canvas->DefaultBoxHeight);
    // Twice the left edge plus the width equals the canvas width when the frame is centred, so
    // allowing 1 lets an odd remainder fall either way.
    EXPECT_LE(std::abs(2 * frame.X + frame.Width - canvas->width()), 1);
    EXPECT_LE(std::abs(2 * frame.Y + frame.Height - canvas->height()), 1);
    // The photo (4:3) fitted into the same box and centred.
    const TGPRect photo = canvas->Photo->GetRect();
    EXPECT_LE(std::abs(2 * photo.X + photo.Width - canvas->width()), 1);
    EXPECT_LE(std::abs(2 * photo.Y + photo.Height - canvas->height()), 1);
    // Fitting keeps the photo's ratio, so at least one side matches the box exactly.
    EXPECT_TRUE(photo.Width == canvas->DefaultBoxWidth || photo.Height == canvas->DefaultBoxHeight);

    // Nothing has been done yet, so both menu items and both tool buttons for Undo and Redo start
    // disabled.
    for (QAction* item : {window->mUndo, window->mRedo, window->btnUndo, window->btnRedo})
        EXPECT_FALSE(item->isEnabled());
}

TEST_F(MainFormTest, UnmaximisingGivesTheNormalSizeCentredOnTheScreen)
{
    StartUp();
    EXPECT_TRUE(window->isMaximized());
    // What the window goes back to (and what a window manager keeps for it).
    const QRect normal = window->normalGeometry();
    // The window returns to 652 by 493. Its centre must lie within 2 pixels (Manhattan distance)
    // of the centre of the screen's available area.
    EXPECT_EQ(normal.size(), QSize(652, 493));
    const QRect available = window->screen()->availableGeometry();
    EXPECT_LE((normal.center() - available.center()).manhattanLength(), 2);
}

TEST_F(MainFormTest, ActivationAgainAfterADialogOrUnminimiseReloadsNothing)
{
    StartUp();
    const TGPRect photo = Canvas()->Photo->GetRect();
    const TGPRect frame = Canvas()->GetFrameRect();
    // A reload would now show a tall photo and fail on the frame.
    ASSERT_TRUE(MakeGradient(300, 600).save(Folder("Default.jpg"), "JPG"));
    QFile::remove(Folder("Default.png"));

    // Opening and closing the tip dialog gives the window a modal dialog to come back from. A
    // direct activation event and a minimise and restore follow, and none may reload the photo or
    // the frame.
    WhenModal<TfrmTips>([](TfrmTips* dialog) { dialog->Button2Click(); });
    window->SpTBXItem4->trigger();
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activation);
    window->showMinimized();
    window->showMaximized();
    // qWait(0) and processEvents let any queued reload run before the rectangles are compared.
    QTest::qWait(0);
    QCoreApplication::processEvents();

    EXPECT_EQ(Canvas()->Photo->GetRect(), photo);
    EXPECT_EQ(Canvas()->GetFrameRect(), frame);
}

TEST_F(MainFormTest, SidePanelIsFilledOnTheFirstShowOnly)
{
    // Two folders under Frame and one under clipart; the counts of 2 and 1 below are one category
    // entry per folder.
    for (const char* sub : {"Frame/Classic", "Frame/user", "clipart/Stars"})
        ASSERT_TRUE(QDir().mkpath(Folder(QString::fromLatin1(sub))));
    window = MakeWindow();
    // Before the first show the frame category box is still empty.
    EXPECT_EQ(window->SidePanel->lsbFrame->count(), 0);
    StartUp();
    EXPECT_EQ(window->SidePanel->lsbFrame->count(), 2);
    EXPECT_EQ(window->SidePanel->lsbPicture->count(), 1);

    // A third Frame folder appears between shows. The count staying at 2 shows the panel is not
    // read again.
    ASSERT_TRUE(QDir().mkpath(Folder(QStringLiteral("Frame/Modern"))));
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->SidePanel->lsbFrame->count(), 2);
}

TEST_F(MainFormTest, MissingDefaultPhotoIsReportedAfterTheFrameAndTheWindowStays)
{
    QFile::remove(Folder("Default.jpg"));
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    window = MakeWindow();
    window->ShowMaximised();
    // The report comes after the frame loads and the window shows, so the test waits for the
    // captured text instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }));
    EXPECT_TRUE(message.contains(QStringLiteral("Default.jpg")));
    EXPECT_TRUE(Canvas()->Frame->Loaded);
    EXPECT_FALSE(Canvas()->Photo->Loaded);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainFormTest, TipComesBeforeTheMainWindowWhenTheSettingAsks)
{
    // Without the settings file the tip is shown. The handler records whether the main window was
    // already visible when it came up.
    QFile::remove(settings.iniFile(QStringLiteral("Brimlow")));
    bool shown = false;
    bool mainVisible = true;
    WhenModal<TfrmTips>([&](TfrmTips* dialog) {
        shown = true;
        // frmMain is checked for null first, because the tip opens while MakeWindow is still
        // running.
        mainVisible = frmMain && frmMain->isVisible();
        dialog->Button2Click();
    });
    window = MakeWindow();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(mainVisible);
}

TEST_F(MainFormTest, NoTipWhenTheSettingSaysNo)
{
    bool shown = false;
    WhenModal<TfrmTips>([&](TfrmTips* dialog) {
        shown = true;
        dialog->Button2Click();
    });
    window = MakeWindow();
    EXPECT_FALSE(shown);
}

// --- Layout, menus and tool bar -----------------------------------------------------

TEST_F(MainFormTest, MenusToolBarAndTabsAreAsDescribed)
{
    // The menus are checked on a window that was never shown.
    window = MakeWindow();
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Output", "&Photo", "&Help"}));

    // Lists one menu's entries, a dash standing for each separator, so separator positions are
    // checked along with the text.
    auto items = [&](int menu) {
        QStringList list;
        for (QAction* item : window->menuBar()->actions().at(menu)->menu()->actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    EXPECT_EQ(items(0), QStringList({"Save", "Open Photo...", "-", "Print", "-", "Exit"}));
    // The trailing space in "Flip Top to Bottom " is part of the expected menu text. The popup's
    // entry below has none.
    EXPECT_EQ(items(1), QStringList({"Undo", "Redo", "-", "Delete Select Object", "Send to Back",
                                     "Bring to Front", "Flip Left to Right", "Flip Top to Bottom ",
                                     "Rotate 90 Left", "Rotate 90 Right"}));
    EXPECT_EQ(items(2), QStringList({"Save Photo to File", "Send Photo to Friends",
                                     "Make Photo Wallpaper", "Add Frame to photo in bulk"}));
    EXPECT_EQ(items(3), QStringList({"Brightness/Contrast/Gamma", "Color Adjust", "Saturation"}));
    EXPECT_EQ(items(4), QStringList({"Contents", "Tip of the days", "-", "Get Technical Support",
                                     "Visit us on the web", "-", "About"}));

    EXPECT_EQ(window->mSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window->mOpenPhoto->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(window->mUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(window->mRedo->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
    EXPECT_EQ(window->mDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(window->mContents->shortcut(), QKeySequence(Qt::Key_F1));

    // Each tool button is listed as text|tooltip, so both are checked in one comparison, trailing
    // spaces included.
    QStringList buttons;
    for (QAction* button : window->ToolBar->actions())
        buttons << (button->isSeparator() ? QStringLiteral("-")
                                          : button->text() + QLatin1Char('|') + button->toolTip());
    EXPECT_EQ(buttons, QStringList({"Open|Open photo", "Save|Save photo to a jpg file", "-",
                                    "Undo|Undo", "Redo|Redo", "Delete|Delete the selected object.",
                                    "-", "PrintPreview|Print the framed photo",
                                    "Email|send your photo to your friend ", "Wallpaper|Wallpaper",
                                    "-", "Help|Help"}));
    EXPECT_EQ(window->ToolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    QStringList popup;
    for (QAction* item : window->SpTBXPopupMenu1->actions())
        popup << item->text();
    EXPECT_EQ(popup, QStringList({"Delete", "Send to Back", "Bring to Front", "Flip Left to Right",
                                  "Flip Top to Bottom", "Rotate 90 Left", "Rotate 90 Right"}));

    QStringList tabs;
    for (int i = 0; i < window->SpTBXTabControl1->count(); ++i)
        tabs << window->SpTBXTabControl1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Frame", "Png Frame", "ClipArt", "Text"}));
    EXPECT_EQ(window->edtText->size(), QSize(288, 121));
    // The padding spaces are part of each status label's expected text.
    EXPECT_EQ(window->lblX->text(), QStringLiteral("X:"));
    EXPECT_EQ(window->lblY->text(), QStringLiteral("Y:    "));
    EXPECT_EQ(window->lblWidth->text(), QStringLiteral("Width:  "));
    EXPECT_EQ(window->lblHeight->text(), QStringLiteral("Height:"));
}

// --- Status bar and Undo/Redo --------------------------------------------------------

TEST_F(MainFormTest, MouseMoveShowsTheFrameRectangleWhereverThePointerIs)
{
    StartUp();
    // The labels show the frame's rectangle, not the pointer. A pointer at (3,4) still gives X:12
    // and Y:30, and negative coordinates keep their sign.
    Canvas()->Frame->SetRect(TGPRect{12, 30, 500, 400});
    QTest::mouseMove(Canvas(), QPoint(3, 4));
    EXPECT_EQ(window->lblX->text(), QStringLiteral("X:12"));
    EXPECT_EQ(window->lblY->text(), QStringLiteral("Y:30"));
    EXPECT_EQ(window->lblWidth->text(), QStringLiteral("Width:500"));
    EXPECT_EQ(window->lblHeight->text(), QStringLiteral("Height:400"));

    Canvas()->Frame->SetRect(TGPRect{-7, -2, 10, 11});
    QTest::mouseMove(Canvas(), QPoint(200, 150));
    EXPECT_EQ(window->lblX->text(), QStringLiteral("X:-7"));
    EXPECT_EQ(window->lblY->text(), QStringLiteral("Y:-2"));
}

TEST_F(MainFormTest, UndoAndRedoFollowTheCanvasAfterFlipsUndoAndRedo)
{
    StartUp();
    SelectPhoto();
    // The first flip of the selected photo records one step. After every trigger, the menu and
    // tool-bar items must match the canvas's undo and redo state.
    window->SpTBXItem1->trigger();
    EXPECT_TRUE(window->mUndo->isEnabled());
    EXPECT_TRUE(window->btnUndo->isEnabled());
    EXPECT_FALSE(window->mRedo->isEnabled());

    window->btnUndo->trigger();
    EXPECT_FALSE(window->mUndo->isEnabled());
    EXPECT_FALSE(window->btnUndo->isEnabled());
    EXPECT_TRUE(window->mRedo->isEnabled());
    EXPECT_TRUE(window->btnRedo->isEnabled());

    window->mRedo->trigger();
    EXPECT_TRUE(window->btnUndo->isEnabled());
    EXPECT_FALSE(window->btnRedo->isEnabled());

    // Each of the four turns records one step.
    window->pmFlipY->trigger();
    window->SpTBXItem9->trigger();
    window->SpTBXItem10->trigger();
    // Undoing until CanUndo is false counts the steps: the redone first flip plus the three
    // triggers above make four.
    int steps = 0;
    while (Canvas()->CanUndo()) {
        window->mUndo->trigger();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(window->mUndo->isEnabled());
}

TEST_F(MainFormTest, ReStackingLeavesTheUndoItemsAlone)
{
    StartUp();
    SelectPhoto();
    window->SpTBXItem1->trigger();
    ASSERT_TRUE(window->mUndo->isEnabled());
    // Only the commands that update the items may change them.
    window->mUndo->setEnabled(false);
    // Re-stacking must not touch the Undo item, which was disabled by hand. Delete then refreshes
    // it from the canvas, whose flip step is still undoable.
    window->mSendtoBack->trigger();
    window->mBringtoFront->trigger();
    EXPECT_FALSE(window->mUndo->isEnabled());
    window->mDelete->trigger();
    EXPECT_TRUE(window->mUndo->isEnabled());
}

TEST_F(MainFormTest, FlipWithNothingSelectedChangesNothing)
{
    StartUp();
    // With nothing selected, the flip and the other command have no target and record no step.
    Canvas()->DeselectAll();
    window->SpTBXItem1->trigger();
    window->SpTBXItem9->trigger();
    EXPECT_FALSE(window->mUndo->isEnabled());
    EXPECT_FALSE(Canvas()->CanUndo());
}

// --- Open, save, exit ----------------------------------------------------------------

TEST_F(MainFormTest, OpenPhotoOffersTheFilterAndLoadsTheChoice)
{
    StartUp();
    const QString tall = Folder("tall.jpg");
    ASSERT_TRUE(MakeGradient(300, 600).save(tall, "JPG"));
    QStringList filters;
    QString selected;
    AnswerFileDialog(tall, &filters, &selected);
    window->btnOpen->trigger();

    // Twelve filters. The combined All filter comes first and is selected by default, and entry 10
    // is the single TIFF suffix.
    ASSERT_EQ(filters.size(), 12);
    EXPECT_EQ(filters.first(),
              QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.exif *.tiff *.tif "
                             "*.png *.gif)"));
    EXPECT_EQ(filters.at(10), QStringLiteral("TIFF (*.tif)"));
    EXPECT_EQ(selected, filters.first());
    // The tall photo replaced the wide one.
    const TGPRect photo = Canvas()->Photo->GetRect();
    // Height within 2 pixels of twice the width, the 1:2 ratio of the 300 by 600 file.
    EXPECT_LE(std::abs(photo.Height - 2 * photo.Width), 2);
}

TEST_F(MainFormTest, CancelledOpenChangesNothing)
{
    StartUp();
    const TGPRect photo = Canvas()->Photo->GetRect();
    AnswerFileDialog(QString());
    window->mOpenPhoto->trigger();
    EXPECT_EQ(Canvas()->Photo->GetRect(), photo);
}

TEST_F(MainFormTest, UndecodablePhotoIsReportedAndTheWindowStaysOpen)
{
    StartUp();
    // Plain text under a .jpg name, so the open fails to decode it.
    const QString junk = folder.write(QStringLiteral("junk.jpg"), "not a picture");
    QString message;
    bool captionOk = false;
    AnswerFileDialog(junk);
    // The error box comes up once the file dialog has closed.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        captionOk = box->windowTitle() == QStringLiteral("Orvo");
        box->accept();
    });
    window->mOpenPhoto->trigger();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(captionOk);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainFormTest, PhotoThatFittedWouldHaveNoPixelsIsRefusedAndTheEarlierOneKept)
{
    StartUp();
    const TGPRect photo = Canvas()->Photo->GetRect();
    const QString thin = Folder("thin.png");
    // Fitted to the box's height, a 1 by 20000 picture would be far less than one pixel wide. The
    // open is refused with a message naming the file and its size.
    ASSERT_TRUE(MakeSolid(1, 20000, Qt::red).save(thin, "PNG"));
    QString message;
    AnswerFileDialog(thin);
    AnswerMessageBox(QMessageBox::Ok, &message);
    window->btnOpen->trigger();
    EXPECT_EQ(message,
              QStringLiteral("The picture file %1 is too narrow to be shown: 1 x 20000 pixels")
                  .arg(thin));
    EXPECT_EQ(Canvas()->Photo->GetRect(), photo);
    // The earlier photo keeps its 800 by 600 bitmap as well as its place.
    EXPECT_EQ(Canvas()->Photo->GetBitmap()->size(), QSize(800, 600));
    // A clip-art picture goes the same way.
    EXPECT_THROW(Canvas()->AddClipArt(thin), EImagingError);
    EXPECT_TRUE(Canvas()->Overlays.empty());
}

TEST_F(MainFormTest, SaveOverAnExistingFileAsksAndNoKeepsTheOldBytes)
{
    StartUp();
    const QString target = folder.write(QStringLiteral("old.jpg"), "old bytes");
    QString question;
    // The answer to the overwrite question is arranged once the file dialog is up, just before it
    // is accepted. No must leave the 9 old bytes in place.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        AnswerMessageBox(QMessageBox::No, &question);
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->mSave->trigger();
    EXPECT_EQ(question, QStringLiteral("The File exists,are your sure to override it?"));
    EXPECT_EQ(ReadAll(target), QByteArray("old bytes"));

    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        AnswerMessageBox(QMessageBox::Yes);
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->btnSave->trigger();
    const QImage saved(target);
    ASSERT_FALSE(saved.isNull());
    const TGPRect frame = Canvas()->GetFrameRect();
    // Yes replaces the old bytes with a JPEG exactly the size of the frame's rectangle.
    EXPECT_EQ(saved.size(), QSize(frame.Width, frame.Height));
}

TEST_F(MainFormTest, SaveUnderANewNameAsksNothingAndAddsTheSuffix)
{
    StartUp();
    bool asked = false;
    // The message-box handler exists only while the file dialog is open. Any question would set
    // asked, so false shows none came for a new name.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->reject();
        });
        // No suffix is given; the saved file appears with .JPG added.
        dialog->selectFile(Folder("framed"));
        static_cast<QDialog*>(dialog)->accept();
    });
    window->mSaveToFile->trigger();
    // Clears the nested handler that never ran, so it cannot catch a later box.
    StopModalDrivers();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QImage(Folder("framed.JPG")).isNull());
}

TEST_F(MainFormTest, SaveAsShowsWholeColumnsAndAFileOverwrittenInPlaceAsItIsNow)
{
    StartUp();
    const QString target = folder.write(QStringLiteral("old.jpg"), "old bytes");
    // True once the list shows Size for the file.
    const auto shows = [&](QFileDialog* dialog, qint64 size) {
        auto* model = dialog->findChild<QFileSystemModel*>();
        // qWaitFor polls because QFileSystemModel fills in sizes while it reads the folder, not at
        // once.
        return model && QTest::qWaitFor([&] { return model->size(model->index(target)) == size; });
    };
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(folder.path());
        // 9 is the length of "old bytes".
        EXPECT_TRUE(shows(dialog, 9));
        EXPECT_EQ(dialog->size(), QSize(1040, 560));
        const auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Columns 1 to 3 follow the name: each must be at least as wide as its contents ask, so
        // none is cut off.
        for (int column = 1; list && column < 4; ++column)
            EXPECT_GE(list->header()->sectionSize(column),
                      static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column));
        dialog->reject();
    });
    window->mSave->trigger();

    QFile file(target);
    // Rewriting the same file to 2000 bytes checks that the next Save dialog shows the new size,
    // not the 9 it showed before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(2000, 'x')) == 2000);
    file.close();
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_TRUE(shows(dialog, 2000));
        dialog->reject();
    });
    window->mSave->trigger();
}

TEST_F(MainFormTest, ExitClosesTheWindow)
{
    StartUp();
    window->mExit->trigger();
    EXPECT_FALSE(window->isVisible());
}

// --- Overlays: text, object menu, re-stacking ------------------------------------------

TEST_F(MainFormTest, BlankTextAddsNothing)
{
    StartUp();
    // Whitespace only: neither Add nor Apply makes an overlay from it.
    window->edtText->setPlainText(QStringLiteral(" \t\n "));
    QTest::mouseClick(window->SpTBXButton1, Qt::LeftButton);
    QTest::mouseClick(window->SpTBXButton2, Qt::LeftButton);
    EXPECT_TRUE(Canvas()->Overlays.empty());
}

TEST_F(MainFormTest, AddNewTextUsesTheEditorsFontInOneColour)
{
    StartUp();
    QFont font(QStringLiteral("DejaVu Sans"), 14);
    font.setItalic(true);
    window->edtText->setFont(font);
    window->SetTextColor(QColor(10, 200, 30));
    // Leading and trailing spaces and the line break are kept in the overlay's text as typed.
    window->edtText->setPlainText(QStringLiteral(" Hello\nWorld "));
    QTest::mouseClick(window->SpTBXButton1, Qt::LeftButton);

    ASSERT_EQ(Canvas()->Overlays.size(), 1u);
    const TTextClass* text = OverlayText(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), QStringLiteral(" Hello\nWorld "));
    const TFontOption& option = text->GetFontOption();
    EXPECT_EQ(option.Font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(option.Font.pointSize(), 14);
    EXPECT_TRUE(option.Font.italic());
    EXPECT_FALSE(option.Font.bold());
    // A single colour: Color2 equals Color1, and Angle is 1.
    EXPECT_EQ(option.Color1, MakeColorRef(10, 200, 30));
    EXPECT_EQ(option.Color2, option.Color1);
    EXPECT_EQ(option.Angle, 1);
    const TGPRect frame = Canvas()->GetFrameRect();
    // The new text's box starts at the frame's centre, integer-halved, with a size of 200 by 40.
    EXPECT_EQ(text->GetRect(),
              (TGPRect{frame.X + frame.Width / 2, frame.Y + frame.Height / 2, 200, 40}));
}

TEST_F(MainFormTest, ApplyChangesTheSelectedTextElseAddsOne)
{
    StartUp();
    window->edtText->setPlainText(QStringLiteral("first"));
    window->SpTBXButton2Click();
    ASSERT_EQ(Canvas()->Overlays.size(), 1u);

    TTextClass* text = OverlayText(0);
    text->SetSelected(true);
    // A width set by hand must survive Apply, which changes only the text and its style.
    text->Width = 150;
    window->edtText->setPlainText(QStringLiteral("second"));
    window->SetTextColor(Qt::blue);
    window->SpTBXButton2Click();
    ASSERT_EQ(Canvas()->Overlays.size(), 1u);
    EXPECT_EQ(text->GetText(), QStringLiteral("second"));
    EXPECT_EQ(text->Width, 150);
    EXPECT_EQ(text->GetFontOption().Color1, MakeColorRef(0, 0, 255));

    // A selected clip-art is no text: Apply adds a new one.
    const QString clip = Folder("clip.png");
    ASSERT_TRUE(MakeSolid(32, 32, Qt::yellow).save(clip));
    Canvas()->AddClipArt(clip);
    Canvas()->DeselectAll();
    Canvas()->Overlays.back()->SetSelected(true);
    window->SpTBXButton2Click();
    // Three overlays: the changed text, the clip-art and a new text at index 2. OverlayText(1)
    // would be null, because index 1 is the clip-art.
    ASSERT_EQ(Canvas()->Overlays.size(), 3u);
    EXPECT_EQ(OverlayText(0)->GetText(), QStringLiteral("second"));
    EXPECT_EQ(OverlayText(2)->GetText(), QStringLiteral("second"));
}

TEST_F(MainFormTest, FontDialogColourReachesTheTextAndComesBackOnPickUp)
{
    StartUp();
    WhenModal<TFontSelectDialog>([](TFontSelectDialog* dialog) {
        // Once the dialog is accepted, its colour, bold and size reach the window's text colour
        // and the editor's font.
        dialog->SetSelectedColor(QColor(200, 0, 0));
        dialog->chkBold->setChecked(true);
        dialog->edtSize->setValue(20);
        dialog->accept();
    });
    QTest::mouseClick(window->SpTBXButton10, Qt::LeftButton);
    EXPECT_EQ(window->TextColor(), QColor(200, 0, 0));
    EXPECT_TRUE(window->edtText->font().bold());
    EXPECT_EQ(window->edtText->font().pointSize(), 20);

    window->edtText->setPlainText(QStringLiteral("red words"));
    window->SpTBXButton1Click();
    ASSERT_EQ(Canvas()->Overlays.size(), 1u);
    const TTextClass* text = OverlayText(0);
    EXPECT_EQ(text->GetFontOption().Color1, MakeColorRef(200, 0, 0));
    EXPECT_TRUE(text->GetFontOption().Font.bold());

    // The editor moves on; clicking the text brings its style back.
    window->edtText->setPlainText(QStringLiteral("other"));
    window->edtText->setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    window->SetTextColor(Qt::black);
    // A click 5 pixels inside the text's corner selects it and copies its text, colour and font
    // back into the editor.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(text->X + 5, text->Y + 5));
    EXPECT_EQ(window->edtText->toPlainText(), QStringLiteral("red words"));
    EXPECT_EQ(window->TextColor(), QColor(200, 0, 0));
    EXPECT_TRUE(window->edtText->font().bold());
    EXPECT_EQ(window->edtText->font().pointSize(), 20);
    EXPECT_EQ(window->edtText->font().family(), text->GetFontOption().Font.family());
}

TEST_F(MainFormTest, CancelledFontDialogKeepsTheEditorsFont)
{
    StartUp();
    window->SetTextColor(Qt::darkGreen);
    const QFont before = window->edtText->font();
    WhenModal<TFontSelectDialog>([](TFontSelectDialog* dialog) {
        // A colour picked and then cancelled must reach neither the text colour nor the editor's
        // font.
        dialog->SetSelectedColor(Qt::red);
        dialog->reject();
    });
    window->SpTBXButton10Click();
    EXPECT_EQ(window->TextColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(window->edtText->font(), before);
}

TEST_F(MainFormTest, RightClickOnAnOverlayOpensTheObjectMenuAtThePressedPoint)
{
    StartUp();
    window->edtText->setPlainText(QStringLiteral("menu"));
    window->SpTBXButton1Click();
    // Near the canvas's left edge, so the menu fits on the screen unmoved.
    TRectBase* text = Canvas()->Overlays.back().get();
    text->X = 20;
    text->Y = 30;
    text->UpdateRegion();
    // This press point, mapped to global coordinates, is where the popup must appear.
    const QPoint point(text->X + 10, text->Y + 20);
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, point);
    ASSERT_TRUE(window->SpTBXPopupMenu1->isVisible());
    EXPECT_EQ(window->SpTBXPopupMenu1->pos(), Canvas()->mapToGlobal(point));

    // "Delete" from the menu frees the overlay the press named.
    window->SpTBXPopupMenu1->hide();
    window->pmDelete->trigger();
    EXPECT_TRUE(Canvas()->Overlays.empty());
}

TEST_F(MainFormTest, BringToFrontSendToBackAndDeleteActOnTheSelectedOverlay)
{
    StartUp();
    window->edtText->setPlainText(QStringLiteral("A"));
    window->SpTBXButton1Click();
    window->edtText->setPlainText(QStringLiteral("B"));
    window->SpTBXButton1Click();
    // A, added first, is at the front of Overlays (index 0). Bring to front moves it to index 1,
    // and send to back returns it to index 0.
    Canvas()->Overlays.front()->SetSelected(true);

    window->pnBringtoFront->trigger();
    EXPECT_EQ(OverlayText(1)->GetText(), QStringLiteral("A"));
    window->pmSendtoBack->trigger();
    EXPECT_EQ(OverlayText(0)->GetText(), QStringLiteral("A"));
    window->btnDelete->trigger();
    ASSERT_EQ(Canvas()->Overlays.size(), 1u);
    EXPECT_EQ(OverlayText(0)->GetText(), QStringLiteral("B"));
    // Nothing selected: nothing happens.
    window->mDelete->trigger();
    EXPECT_EQ(Canvas()->Overlays.size(), 1u);
}

TEST_F(MainFormTest, DeleteKeyInTheTextEditorEditsTheTextNotTheCanvas)
{
    StartUp();
    window->edtText->setPlainText(QStringLiteral("keep"));
    window->SpTBXButton1Click();
    Canvas()->Overlays.back()->SetSelected(true);
    // With focus in the text editor, Delete removes the character after the cursor, here the "k",
    // and the selected overlay stays.
    window->SpTBXTabControl1->setCurrentWidget(window->tabText);
    window->activateWindow();
    window->edtText->setFocus();
    window->edtText->moveCursor(QTextCursor::Start);
    QTest::keyClick(window->edtText, Qt::Key_Delete);
    EXPECT_EQ(window->edtText->toPlainText(), QStringLiteral("eep"));
    EXPECT_EQ(Canvas()->Overlays.size(), 1u);
}

TEST_F(MainFormTest, DoubleClickOnTheSelectedPhotoOpensAPhoto)
{
    StartUp();
    SelectPhoto();
    const QString tall = Folder("tall.jpg");
    ASSERT_TRUE(MakeGradient(300, 600).save(tall, "JPG"));
    AnswerFileDialog(tall);
    const QPoint centre(Canvas()->width() / 2, Canvas()->height() / 2);
    // Double-clicking the selected photo opens the file dialog, answered with the tall picture.
    // The 1:2 check shows that picture was loaded.
    QTest::mouseDClick(Canvas(), Qt::LeftButton, {}, centre);
    const TGPRect photo = Canvas()->Photo->GetRect();
    EXPECT_LE(std::abs(photo.Height - 2 * photo.Width), 2);
}

// --- Desktop: wallpaper, help, addresses --------------------------------------------------

TEST_F(MainFormTest, WallpaperWritesTheFileAndSetsItEveryTime)
{
    StartUp();
    // The doubled slash comes from the trailing slash on the folder given to the window.
    const QString path = folder.path() + QStringLiteral("//Wallpaper.jpg");
    window->btnWallpaper->trigger();
    ASSERT_EQ(log.Wallpapers, QStringList({path}));
    const QImage first(path);
    ASSERT_FALSE(first.isNull());
    const TGPRect frame = Canvas()->GetFrameRect();
    EXPECT_EQ(first.size(), QSize(frame.Width, frame.Height));

    // Plain text under the same name is written over. Each trigger writes a fresh picture and asks
    // for the wallpaper again.
    QFile::remove(path);
    folder.write(QStringLiteral("Wallpaper.jpg"), "stale");
    window->mWallpaper->trigger();
    EXPECT_EQ(log.Wallpapers.size(), 2);
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(MainFormTest, WallpaperWithoutADesktopSaysSoAndKeepsTheFile)
{
    StartUp();
    log.WallpaperTaken = false;
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    window->mWallpaper->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("wallpaper")));
    // The path as a person reads it, without the doubled delimiter.
    EXPECT_TRUE(message.contains(" " + QDir::cleanPath(Folder("Wallpaper.jpg")) + "."))
        << message.toStdString();
    // The written picture stays on disk after the refusal.
    EXPECT_TRUE(QFile::exists(Folder("Wallpaper.jpg")));
}

TEST_F(MainFormTest, HelpOpensTheHelpFileIsSilentWithoutItAndSaysWhenNoProgramShowsIt)
{
    StartUp();
    // Without help.html, Contents asks nothing of the help service.
    window->mContents->trigger();
    EXPECT_TRUE(log.Helps.isEmpty());

    folder.write(QStringLiteral("help.html"), "<html></html>");
    window->btnHelp->trigger();
    EXPECT_EQ(log.Helps, QStringList({folder.path() + QStringLiteral("//help.html")}));

    // With HelpShown false the service calls NotShown inside ShowHelp, and the window reports it,
    // naming the cleaned path of the help file.
    log.HelpShown = false;
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    window->mContents->trigger();
    EXPECT_TRUE(message.startsWith(QStringLiteral("No program could show the help page")));
    EXPECT_TRUE(message.contains(QDir::cleanPath(Folder("help.html")))) << message.toStdString();
}

TEST_F(MainFormTest, SupportAndWebOpenTheirAddresses)
{
    // Works on a window that was never shown. The two items open one mailto: and one https:
    // address, in that order.
    window = MakeWindow();
    window->SpTBXItem7->trigger();
    window->SpTBXItem8->trigger();
    ASSERT_EQ(log.Addresses.size(), 2);
    EXPECT_TRUE(log.Addresses[0].startsWith(QStringLiteral("mailto:")));
    EXPECT_TRUE(log.Addresses[1].startsWith(QStringLiteral("https:")));
}

// --- The exception wrapper -------------------------------------------------------------

TEST_F(MainFormTest, AnExceptionFromAHandlerIsShownAndEndsOnlyThatCommand)
{
    window = MakeWindow();
    QString message;
    QString caption;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        caption = box->windowTitle();
        box->accept();
    });
    bool after = false;
    // Guarded wraps a handler so that an exception thrown in it is shown in a message box with its
    // what() text, and the call then returns normally. The bool argument is passed as a triggered
    // action would pass it.
    auto handler =
        Guarded(window.get(), [] { throw std::runtime_error("Cannot open file x.okx"); });
    handler(true);
    // Reaching this line shows the exception did not escape the call.
    after = true;
    EXPECT_TRUE(after);
    EXPECT_EQ(message, QStringLiteral("Cannot open file x.okx"));
    EXPECT_EQ(caption, QStringLiteral("Orvo"));
}

// --- The real program folder ------------------------------------------------------------

TEST(MainFormSmoke, TheProgramFolderShowsTheDefaultFrameAroundTheDefaultPhoto)
{
    // The build's program folder: named by the environment, else beside the
    // test folder.
    QString programDir = qEnvironmentVariable("ORVO_PROGRAM_DIR");
    // When the variable is unset or empty, the folder beside the test binary's folder is used.
    if (programDir.isEmpty())
        programDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    // Skipped instead of failed when either default file is missing from that folder.
    if (programDir.isEmpty() || !QFile::exists(programDir + QStringLiteral("/Default.png")) ||
        !QFile::exists(programDir + QStringLiteral("/Default.jpg")))
        GTEST_SKIP() << "the program folder's content is not built";
    TScopedSettings settings;
    ASSERT_TRUE(QFile::exists(settings.writeIni(QStringLiteral("Brimlow"), "[General]\nTips=0\n")));
    TDesktopServices services;
    TDesktopLog log;
    services.Wallpaper = std::make_unique<TFakeWallpaper>(&log);
    services.Help = std::make_unique<TFakeHelp>(&log);
    services.Addresses = std::make_unique<TFakeAddresses>(&log);
    const QString folder = programDir + QLatin1Char('/');
    TfrmMain window(std::move(services), [folder] { return folder; });
    window.ShowMaximised();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.QynKadrix1->Photo->Loaded; }));

    const QImage shot = window.QynKadrix1->grab().toImage();
    const TGPRect frame = window.QynKadrix1->GetFrameRect();
    // A frame over 100 pixels wide leaves room for the samples taken 4 pixels inside its left edge
    // and at its centre.
    ASSERT_GT(frame.Width, 100);
    // White canvas outside the frame, the frame's band at its edge, the
    // photo in the middle: neither is plain white.
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
    // Masking with 0xFFFFFF drops alpha, so only the colour is compared.
    const QRgb band = shot.pixel(frame.X + 4, frame.Y + frame.Height / 2);
    const QRgb middle = shot.pixel(frame.X + frame.Width / 2, frame.Y + frame.Height / 2);
    EXPECT_NE(band & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(middle & 0xFFFFFF, 0xFFFFFFu);
    // The band and middle samples must differ, so the photo is not hidden under the band.
    EXPECT_NE(band, middle);
}
