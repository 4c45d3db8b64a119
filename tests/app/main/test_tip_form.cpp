// The tip of the day: its texts, stepping through them, and the stored
// setting read at start-up and written on every close.

#include "ModalDriver.h"
#include "TestSupport.h"
#include "TipForm.h"
#include "TipSetting.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class TipFormTest : public ::testing::Test
{
protected:
    // Stops any driver still waiting for a dialog, so a driver that never fired does not act on a
    // dialog shown by the next test.
    void TearDown() override { StopModalDrivers(); }

    // Writes the settings file as text before the program reads it.
    void WriteIni(const QByteArray& text)
    {
        // The file is resolved through the fixture's scoped settings, so each test writes and
        // reads the same path that the program under test uses for "Brimlow".
        const QString file = settings.iniFile(QStringLiteral("Brimlow"));
        // The parent folder may not exist before the first write, and opening the file would fail
        // without it.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // ASSERT_TRUE in a void helper only leaves this helper, so a failed open skips the write
        // but the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Gives back raw file text so tests can check the exact stored form, such as "Tips=0" rather
    // than just what the reader makes of it.
    QByteArray ReadIni() const
    {
        QFile f(settings.iniFile(QStringLiteral("Brimlow")));
        // An unopenable or missing file yields an empty array, so contains() checks fail plainly
        // instead of erroring.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TScopedSettings settings;
};

// Filled in by the modal callback; shown stays false if no dialog ever appears, which is how a
// suppressed start-up tip is detected.
struct TShown
{
    bool shown = false;
    bool checked = false;
    QString message;
};

// Records what the next tip dialog shows, sets its box and closes it with
// "&OK" or the title bar.
void CloseNextTips(TShown* seen, bool check, bool byOk = true)
{
    // The lambda copies the pointer, so the TShown must outlive the dialog; the box state is read
    // before it is changed, so checked reports the dialog's initial state.
    WhenModal<TfrmTips>([=](TfrmTips* dialog) {
        seen->shown = true;
        seen->checked = dialog->CheckBox1->isChecked();
        seen->message = dialog->lblMessage->text();
        dialog->CheckBox1->setChecked(check);
        if (byOk)
            QTest::mouseClick(dialog->Button2, Qt::LeftButton);
        else
            dialog->close();
    });
}
} // namespace

TEST(TipTexts, AreTheFixedQuestionAndAnswerLines)
{
    // The expected texts keep "\n\r" in that order, so a line-ending change in the dialog's texts
    // fails here.
    EXPECT_EQ(TfrmTips::TipTexts[0],
              QStringLiteral("How to send your photo which had been framed to your frields?\n\r"
                             " Click the \"Email\" button and input your firelds email address "
                             "your photo will be send to your frield immediately."));
    EXPECT_EQ(TfrmTips::TipTexts[1],
              QStringLiteral("How to make your photo to wallpaper?\n\r Just click the "
                             "\"wallpaper button.\""));
    EXPECT_EQ(TfrmTips::TipTexts[2],
              QStringLiteral("How to rotate your photo?\n\r Click your photo and click the menu "
                             "rotate 90 right or rotate 90 left."));
}

TEST_F(TipFormTest, SettingReadsMissingOrUnreadableAsShow)
{
    // No file yet, so the reader falls back to showing tips.
    EXPECT_TRUE(ReadTipsSetting());
    WriteIni("[General]\nTips=0\n");
    EXPECT_FALSE(ReadTipsSetting());
}

// Reading alone creates the ini file but stores no Tips key, and a second read still falls back to
// true.
TEST_F(TipFormTest, ReadingCreatesTheMissingSettingsEntryButNoValue)
{
    const QString file = settings.iniFile(QStringLiteral("Brimlow"));
    ASSERT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(ReadTipsSetting());
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(ReadIni().contains("Tips"));
    EXPECT_TRUE(ReadTipsSetting());
}

TEST_F(TipFormTest, SettingTakesTextThatIsNoIntegerAsShow)
{
    WriteIni("[General]\nTips=never\n");
    EXPECT_TRUE(ReadTipsSetting());
}

TEST_F(TipFormTest, SettingTakesAnyNonZeroIntegerAsShow)
{
    WriteIni("[General]\nTips=7\n");
    EXPECT_TRUE(ReadTipsSetting());
}

TEST_F(TipFormTest, StartupShowsNothingWhenTheSettingIsOff)
{
    // With Tips=0 the start-up path returns without showing, so the driver armed below never
    // fires.
    WriteIni("[General]\nTips=0\n");
    TShown seen;
    CloseNextTips(&seen, false);
    ShowTipsAtStartup();
    EXPECT_FALSE(seen.shown);
    // Let the waiting driver run out harmlessly: nothing else is shown.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TipFormTest, StartupWithoutSettingShowsFirstTipCheckedAndStoresTheBox)
{
    TShown seen;
    CloseNextTips(&seen, false);
    ShowTipsAtStartup();
    ASSERT_TRUE(seen.shown);
    // With no stored value the box starts checked; unchecking it and pressing OK writes Tips=0,
    // which then reads back as false.
    EXPECT_TRUE(seen.checked);
    EXPECT_EQ(seen.message, TfrmTips::TipTexts[0]);
    EXPECT_TRUE(ReadIni().contains("Tips=0"));
    EXPECT_FALSE(ReadTipsSetting());
}

TEST_F(TipFormTest, MenuShowsTheDialogWithTheBoxOffAndCloseBoxStoresIt)
{
    WriteIni("[General]\nTips=0\n");
    TShown seen;
    // Closing through the title bar instead of OK must still store the box, here turned on, as
    // Tips=1.
    CloseNextTips(&seen, true, false);
    ShowTips();
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(seen.checked);
    EXPECT_TRUE(ReadIni().contains("Tips=1"));
    EXPECT_TRUE(ReadTipsSetting());
}

TEST_F(TipFormTest, TextSettingIsReplacedByAnIntegerOnClose)
{
    WriteIni("[General]\nTips=maybe\n");
    TShown seen;
    CloseNextTips(&seen, false);
    ShowTips();
    // "maybe" reads as show, so the box starts checked; closing with it unchecked overwrites the
    // text with the integer 0.
    EXPECT_TRUE(seen.checked);
    EXPECT_TRUE(ReadIni().contains("Tips=0"));
}

TEST_F(TipFormTest, EveryShowingStartsWithTheFirstTip)
{
    WriteIni("[General]\nTips=1\n");
    for (int round = 0; round < 2; ++round) {
        TShown seen;
        WhenModal<TfrmTips>([&seen](TfrmTips* dialog) {
            seen.message = dialog->lblMessage->text();
            // shown is reused to record whether the dialog opened at index 0, even though the
            // previous round stepped past it with Next Tip.
            seen.shown = dialog->TipIndex == 0;
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
            dialog->Button2Click();
        });
        ShowTips();
        EXPECT_TRUE(seen.shown) << round;
        EXPECT_EQ(seen.message, TfrmTips::TipTexts[0]) << round;
    }
}

TEST_F(TipFormTest, NextTipCyclesThroughTheThreeTips)
{
    TfrmTips dialog;
    dialog.CheckBox1->setChecked(true);
    // Shown modelessly so the buttons can be clicked directly without a modal driver.
    dialog.show();
    EXPECT_EQ(dialog.TipIndex, 0);
    // After index 2 the next click wraps back to 0, then goes on to 1.
    const int expected[] = {1, 2, 0, 1};
    for (int index : expected) {
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        EXPECT_EQ(dialog.TipIndex, index);
        EXPECT_EQ(dialog.lblMessage->text(), TfrmTips::TipTexts[size_t(index)]);
    }
    dialog.close();
    // Closing with the box checked stores a value that reads as show.
    EXPECT_TRUE(ReadTipsSetting());
}

TEST_F(TipFormTest, LayoutAndButtonsAreAsDescribed)
{
    TfrmTips dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tip of days"));
    EXPECT_EQ(dialog.size(), QSize(379, 251));
    EXPECT_EQ(dialog.Panel1->geometry(), QRect(9, 9, 361, 193));
    EXPECT_EQ(dialog.Image1->size(), QSize(17, 16));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Do you know..."));
    EXPECT_TRUE(dialog.Label1->font().bold());
    EXPECT_EQ(dialog.lblMessage->size(), QSize(257, 129));
    EXPECT_TRUE(dialog.lblMessage->wordWrap());
    EXPECT_EQ(dialog.CheckBox1->text(), QStringLiteral("Show tips on star"));
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("&Next Tip"));
    EXPECT_EQ(dialog.Button2->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(dialog.Button2->isDefault());
    EXPECT_FALSE(dialog.Button1->isDefault());
}

TEST_F(TipFormTest, AtStartUpTheTipTakesTheKeyboardAndReturnClosesIt)
{
    bool okFocused = false;
    bool closedByReturn = false;
    WhenModal<TfrmTips>([&](TfrmTips* dialog) {
        // The focus check waits for the window to become active first, since focus is only
        // assigned once it is.
        okFocused =
            QTest::qWaitForWindowActive(dialog) && QApplication::focusWidget() == dialog->Button2;
        // Return goes to the focused OK button, which is also the default button, and closes the
        // dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closedByReturn = !dialog->isVisible();
        if (!closedByReturn)
            dialog->reject();
    });
    ShowTipsAtStartup();
    EXPECT_TRUE(okFocused);
    EXPECT_TRUE(closedByReturn);
}

TEST_F(TipFormTest, FailedWriteIsReportedAndTheDialogStillCloses)
{
    // A plain file where the settings folder belongs: nothing can be written.
    const QString folder = QFileInfo(settings.iniFile(QStringLiteral("Brimlow"))).path();
    // Opening for writing creates an empty file at the folder path, so the settings file cannot be
    // created under it.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString message;
    WhenModal<TfrmTips>([&message](TfrmTips* dialog) {
        // Armed before Button2Click, because the error box appears during that click and must be
        // answered for it to return.
        AnswerMessageBox(QMessageBox::Ok, &message);
        dialog->Button2Click();
    });
    ShowTips();
    EXPECT_EQ(message, QStringLiteral("Failed to set data for 'Tips'"));
    // After the failed write, no modal window is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
