// The simple and ornate frame designers: start values, the numeric edits
// and their track bars, loading with clamping, storing new and edited
// frame files, the colour and picture choices and the live previews.

#include "ColorSwatch.h"
#include "DigitKeyFilter.h"
#include "FrameMaker.h"
#include "MainForm.h"
#include "ModalDriver.h"
#include "NewFrameFile.h"
#include "OpenPictureDialog.h"
#include "OrnateFrame.h"
#include "PaintBox.h"
#include "PictureFrame.h"
#include "SimpleFrame.h"
#include "TestSupport.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// kSky is the band colour a new simple design starts with (166, 202, 240) and kWhite its edge
// colour and the preview box's background, so most preview pixels are checked against one of these
// two.
const QRgb kSky = qRgb(166, 202, 240);
const QRgb kWhite = qRgb(255, 255, 255);

// Answers the next colour dialog with Color, or cancels it when invalid; the
// colour the dialog opened with goes to Initial.
void AnswerColorDialog(const QColor& color, QColor* initial = nullptr)
{
    // The handler is registered through WhenModal before the click that opens the colour dialog;
    // each caller below calls AnswerColorDialog first and only then clicks the swatch.
    WhenModal<QColorDialog>([=](QColorDialog* dialog) {
        // The colour is read before anything is changed, so Initial holds the colour the dialog
        // opened with, which should be the swatch's old colour.
        if (initial)
            *initial = dialog->currentColor();
        // A default-constructed QColor is invalid, so passing QColor() takes this branch and
        // rejects the dialog, which lets a test check that cancelling leaves the swatch as it was.
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(color);
        dialog->accept();
    });
}

// Each test gets a fresh temporary program folder holding Frame/User, where new designs are
// stored, and bkpic, where the picture dialogs open.
class DesignerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT stops the test if the folders cannot be made, since later checks count the files
        // in Frame/User and open pictures from bkpic.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Frame/User")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bkpic")));
    }
    // StopModalDrivers runs after every test, so answers queued by AnswerColorDialog,
    // AnswerFileDialog or AnswerMessageBox that were never used do not carry over into the next
    // test.
    void TearDown() override { StopModalDrivers(); }

    // The path is captured by value and ends in '/', so the designers get a callable that returns
    // the folder with a trailing slash, for example "<tmp>/".
    TProgramFolderFunc Folder() const
    {
        const QString path = folder.path() + QLatin1Char('/');
        return [path] { return path; };
    }
    // Only *.okx files in Frame/User are listed, sorted by name; tests use the count to tell a
    // newly created design from a rewrite of a loaded file.
    QStringList UserFrames() const
    {
        return QDir(folder.file(QStringLiteral("Frame/User")))
            .entryList({QStringLiteral("*.okx")}, QDir::Files, QDir::Name);
    }
    // QImage::save picks the format from the name's suffix, so "red.png" is written as PNG and
    // "blue.bmp" as BMP; EXPECT rather than ASSERT reports a failed save but lets the test go on.
    QString Picture(const QString& name, const QImage& image) const
    {
        const QString path = folder.file(QStringLiteral("bkpic/") + name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // folder is the program folder handed to every designer in a test; file() builds paths inside
    // it and write() creates raw files there.
    TTempDir folder;
};

// --- Simple designer -------------------------------------------------------------

TEST_F(DesignerTest, NewSimpleDesignShowsTheStartValues)
{
    // A designer built without a loaded file shows the start values, and FrameFile stays empty
    // until a save or a load.
    TfrmSimpleFrame dialog(Folder());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Simple Frame"));
    EXPECT_EQ(dialog.size(), QSize(645, 452));
    EXPECT_EQ(dialog.tbOutEdge->value(), 1);
    EXPECT_EQ(dialog.edtOutEdge->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.tbInnerEdge->value(), 1);
    EXPECT_EQ(dialog.tbFrameWidth->value(), 20);
    EXPECT_EQ(dialog.edtFrameHeight->text(), QStringLiteral("20"));
    // These bounds are the ones the clamping tests below rely on: an edge minimum of 0, an inner
    // edge maximum of 10, a band width minimum of 5 and a band height maximum of 80.
    EXPECT_EQ(dialog.tbOutEdge->minimum(), 0);
    EXPECT_EQ(dialog.tbInnerEdge->maximum(), 10);
    EXPECT_EQ(dialog.tbFrameWidth->minimum(), 5);
    EXPECT_EQ(dialog.tbFrameHeight->maximum(), 80);
    EXPECT_EQ(dialog.tbFrameWidth->pageStep(), 1);
    EXPECT_TRUE(dialog.rbBkTypeColor->isChecked());
    EXPECT_TRUE(dialog.btnCircle->isChecked());
    EXPECT_FALSE(dialog.SpTBXButton1->autoDefault());
    EXPECT_TRUE(dialog.FrameFile.isEmpty());
    EXPECT_TRUE(dialog.BackPicture.isNull());

    // Design() gathers the dialog state into one struct, with the colours expressed as colour refs
    // built from RGB triples.
    const TSimpleFrameDesign d = dialog.Design();
    EXPECT_EQ(d.OutEdgeColor, MakeColorRef(255, 255, 255));
    EXPECT_EQ(d.InnerEdgeColor, MakeColorRef(255, 255, 255));
    EXPECT_EQ(d.BackColor, MakeColorRef(166, 202, 240));
    EXPECT_EQ(d.Shape, TSimapleFrameMaker::shEllipse);

    // White edges of one pixel, sky-blue bands of 20, an elliptical opening
    // whose corners stay white on the white box.
    const QImage preview = dialog.PreviewImage();
    // Traced along the middle row 76: x=0 falls in the one-pixel white outer edge, x=10 in the
    // 20-pixel sky band, and x=80, the box's centre, inside the white opening; (80,10) checks the
    // top band in the same way.
    ASSERT_EQ(preview.size(), QSize(161, 153));
    EXPECT_EQ(PixelAt(preview, 0, 76), kWhite);
    EXPECT_EQ(PixelAt(preview, 10, 76), kSky);
    EXPECT_EQ(PixelAt(preview, 80, 10), kSky);
    EXPECT_EQ(PixelAt(preview, 80, 76), kWhite);
    // (22,22) lies just past the band's straight depth of 1 + 20 pixels, but still in its corner,
    // where an elliptical opening leaves the band in place; the shape test compares this with
    // (40,40).
    EXPECT_EQ(PixelAt(preview, 22, 22), kSky) << "the ellipse leaves the band's corners filled";
}

TEST_F(DesignerTest, NumericEditsFollowTheTrackBarRule)
{
    TfrmSimpleFrame dialog(Folder());
    // A blank edge edit becomes "0" and the edge width 0.
    dialog.edtOutEdge->clear();
    EXPECT_EQ(dialog.edtOutEdge->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.tbOutEdge->value(), 0);
    // A blank band edit: "0", the track bar clamps to 5 and writes it back.
    dialog.edtFrameWidth->clear();
    EXPECT_EQ(dialog.tbFrameWidth->value(), 5);
    EXPECT_EQ(dialog.edtFrameWidth->text(), QStringLiteral("5"));
    // A digit below 5 with the bar already at 5 changes nothing: the text stays.
    dialog.edtFrameWidth->setText(QStringLiteral("3"));
    EXPECT_EQ(dialog.tbFrameWidth->value(), 5);
    EXPECT_EQ(dialog.edtFrameWidth->text(), QStringLiteral("3"));
    // Above the range the bar clamps and the edit shows the clamped value.
    dialog.edtFrameHeight->setText(QStringLiteral("95"));
    EXPECT_EQ(dialog.tbFrameHeight->value(), 80);
    EXPECT_EQ(dialog.edtFrameHeight->text(), QStringLiteral("80"));
    // Moving a track bar writes its position into the edit.
    dialog.tbInnerEdge->setValue(7);
    EXPECT_EQ(dialog.edtInnerEdge->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog.Design().InnerEdge, 7);
}

TEST_F(DesignerTest, EditsKeepOnlyTypedDigits)
{
    TfrmSimpleFrame dialog(Folder());
    dialog.show();
    dialog.edtInnerEdge->setFocus();
    dialog.edtInnerEdge->selectAll();
    // With the whole text selected, only the '4' of "a-4 x" gets past the key filter, so it
    // replaces the old "1", and the bar follows to 4.
    QTest::keyClicks(dialog.edtInnerEdge, QStringLiteral("a-4 x"));
    EXPECT_EQ(dialog.edtInnerEdge->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.tbInnerEdge->value(), 4);
    // Backspace removes the only digit, and the empty text becomes "0", just as clear() did above.
    QTest::keyClick(dialog.edtInnerEdge, Qt::Key_Backspace);
    EXPECT_EQ(dialog.edtInnerEdge->text(), QStringLiteral("0"));

    // Discards looks at each key's text: '+' and non-ASCII digits are dropped, while ASCII digits
    // and the backspace and return characters pass through.
    EXPECT_TRUE(TDigitKeyFilter::Discards(QStringLiteral("+")));
    EXPECT_TRUE(TDigitKeyFilter::Discards(QString(QChar(0x0663)))); // Arabic-Indic three
    EXPECT_FALSE(TDigitKeyFilter::Discards(QStringLiteral("9")));
    EXPECT_FALSE(TDigitKeyFilter::Discards(QStringLiteral("\b")));
    EXPECT_FALSE(TDigitKeyFilter::Discards(QStringLiteral("\r")));
}

// setText bypasses the key filter the way a paste would, so text that is not a number reaches the
// integer conversion and is reported in a message box.
TEST_F(DesignerTest, PastedTextThatIsNoNumberIsReportedAndKeepsThePosition)
{
    TfrmSimpleFrame dialog(Folder());
    QString message;
    // The message-box answer is queued before the setText that raises the box; it presses Ok and
    // captures the message text.
    AnswerMessageBox(QMessageBox::Ok, &message);
    dialog.edtFrameWidth->setText(QStringLiteral("12ab"));
    EXPECT_EQ(message, QStringLiteral("'12ab' is not a valid integer value"));
    // After the rejected text "12ab" the bar keeps its start value of 20.
    EXPECT_EQ(dialog.tbFrameWidth->value(), 20);
}

TEST_F(DesignerTest, LoadingClampsToTheRangesAndOkStoresTheClampedValues)
{
    const QString file = folder.file(QStringLiteral("wide.okx"));
    {
        // The maker writes values outside the dialog's ranges: an outer edge of 15 (maximum 10)
        // and a band width of 100 (maximum 80); the height of 33 lies inside its range.
        TSimapleFrameMaker maker;
        maker.SetOutEdge(15);
        maker.SetOutEdgeColor(MakeColorRef(10, 20, 30));
        maker.SetInnerEdge(3);
        maker.SetInnerEdgeColor(MakeColorRef(40, 50, 60));
        maker.SetFrameWidth(100);
        maker.SetFrameHeight(33);
        maker.SetBackColor(MakeColorRef(70, 80, 90));
        maker.SetShape(TSimapleFrameMaker::shDiamond);
        maker.SaveToFile(file);
    }
    TfrmSimpleFrame dialog(Folder());
    // LoadFrame records the path in FrameFile and sends the loaded values through the track bars,
    // so 15 becomes 10 and 100 becomes 80, and both edits show the clamped numbers.
    dialog.LoadFrame(file);
    EXPECT_EQ(dialog.FrameFile, file);
    EXPECT_EQ(dialog.tbOutEdge->value(), 10);
    EXPECT_EQ(dialog.edtOutEdge->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.tbFrameWidth->value(), 80);
    EXPECT_EQ(dialog.edtFrameWidth->text(), QStringLiteral("80"));
    EXPECT_EQ(dialog.tbFrameHeight->value(), 33);
    EXPECT_EQ(dialog.shpOutEdge->Color(), QColor(10, 20, 30));
    EXPECT_EQ(dialog.shpInnerEdge->Color(), QColor(40, 50, 60));
    EXPECT_EQ(dialog.shpBackColor->Color(), QColor(70, 80, 90));
    EXPECT_TRUE(dialog.rbBkTypeColor->isChecked());
    EXPECT_TRUE(dialog.btnDiamond->isChecked());

    // "OK" after loading rewrites the loaded file in place.
    dialog.SpTBXButton1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(UserFrames().isEmpty());
    TSimapleFrameMaker back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.GetOutEdge(), 10);
    EXPECT_EQ(back.GetFrameWidth(), 80);
    EXPECT_EQ(back.GetFrameHeight(), 33);
    EXPECT_EQ(back.GetInnerEdge(), 3);
    EXPECT_EQ(back.GetBackColor(), MakeColorRef(70, 80, 90));
    EXPECT_EQ(back.GetShape(), TSimapleFrameMaker::shDiamond);
    EXPECT_FALSE(back.GetUseTexture());
}

TEST_F(DesignerTest, LoadingATexturedFileChecksPictureAndAnUnknownShapeKeepsTheButtons)
{
    const QString file = folder.file(QStringLiteral("tex.okx"));
    {
        TSimapleFrameMaker maker;
        maker.SetFrameWidth(20);
        maker.SetFrameHeight(20);
        maker.SetUseTexture(true);
        TMemoryStream stream;
        // The texture is stored through a JPEG stream, which is lossy, so the preview check below
        // allows a difference of up to 6 per channel.
        SaveBitmapToJpegStream(MakeSolid(12, 9, QColor(200, 40, 40)), stream);
        maker.LoadTextureFromStream(stream);
        // 9 matches none of the shape buttons; Rect is checked just before loading, and it stays
        // checked after the load.
        maker.SetShape(9);
        maker.SaveToFile(file);
    }
    TfrmSimpleFrame dialog(Folder());
    dialog.btnRect->setChecked(true);
    dialog.LoadFrame(file);
    EXPECT_TRUE(dialog.rbBKTypePicture->isChecked());
    EXPECT_EQ(dialog.BackPicture.size(), QSize(12, 9));
    EXPECT_TRUE(dialog.btnRect->isChecked());
    // The 8x8 block at (5,70) lies inside the left band, so with Picture checked it shows the
    // texture's red.
    EXPECT_LE(MaxChannelDifference(dialog.PreviewImage().copy(5, 70, 8, 8),
                                   MakeSolid(8, 8, QColor(200, 40, 40))),
              6);
}

TEST_F(DesignerTest, UnreadableFileRaisesAndKeepsTheDialogNew)
{
    TfrmSimpleFrame dialog(Folder());
    // The missing file makes LoadFrame throw before FrameFile is set, so the dialog still counts
    // as a new design and a later OK would create a new file.
    EXPECT_ANY_THROW(dialog.LoadFrame(folder.file(QStringLiteral("missing.okx"))));
    EXPECT_TRUE(dialog.FrameFile.isEmpty());
}

TEST_F(DesignerTest, OkStoresANewDesignInTheUserCategoryWithoutReplacingOne)
{
    TfrmSimpleFrame first(Folder());
    first.btnRect->click();
    // These timestamps bracket the click and use the same yyyyMMddHHmmss form as the file name, so
    // plain string comparisons check the name's time.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    first.SpTBXButton1->click();
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(first.result(), QDialog::Accepted);
    ASSERT_EQ(UserFrames().size(), 1);
    // The expected prefix has a double slash because the folder path from Folder() already ends in
    // '/'.
    EXPECT_TRUE(first.FrameFile.startsWith(folder.path() + QStringLiteral("//Frame/User/")));
    const QString name = QFileInfo(first.FrameFile).fileName();
    // A name is 14 digits of local time, optionally followed by _n, then .okx.
    EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("^\\d{14}(_\\d+)?\\.okx$"))))
        << first.FrameFile.toStdString();
    // Named after the local date and time, not UTC.
    EXPECT_GE(name.left(14), before);
    EXPECT_LE(name.left(14), after);
    EXPECT_EQ(GetFrameFileType(first.FrameFile), ftSimple);
    TSimapleFrameMaker back;
    back.LoadFromFile(first.FrameFile);
    EXPECT_EQ(back.GetShape(), TSimapleFrameMaker::shRectangle);
    EXPECT_EQ(back.GetBackColor(), MakeColorRef(166, 202, 240));
    EXPECT_EQ(back.GetOutEdge(), 1);

    // A second design within the same second gets a name of its own.
    TfrmSimpleFrame second(Folder());
    // FrameFile is cleared so this OK stores a new design rather than rewriting a file.
    second.FrameFile.clear();
    const QDateTime now = QDateTime::currentDateTime();
    // NewFrameFileName is called twice for the same folder and time; copying a file onto the first
    // answer occupies that name, so the second answer must differ, which shows the function checks
    // for existing files.
    const QString taken = NewFrameFileName(folder.path() + QLatin1Char('/'), now);
    QFile(first.FrameFile).copy(taken);
    EXPECT_NE(NewFrameFileName(folder.path() + QLatin1Char('/'), now), taken);
    second.SpTBXButton1->click();
    EXPECT_NE(second.FrameFile, first.FrameFile);
    // At least two, not exactly three: the copy can land on the first file's own name when both
    // fall in the same second, and then it fails.
    EXPECT_GE(UserFrames().size(), 2);
}

TEST_F(DesignerTest, OkWithoutTheUserFolderReportsAndStaysOpen)
{
    // Without Frame/User the save cannot create its file, so OK shows "Cannot create file ..." and
    // leaves the dialog open with no Accepted result.
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Frame/User"))).removeRecursively());
    TfrmSimpleFrame dialog(Folder());
    dialog.show();
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    dialog.SpTBXButton1->click();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file "))) << message.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(DesignerTest, NewDesignsGoToTheUserCategoryWhateverItsLetterCase)
{
    // The category folder spelt "user", in lower case, not as our own content spells it.
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Frame/User"))).removeRecursively());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Frame/user")));
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    TfrmOrnateFrame dialog(Folder());
    dialog.show();
    dialog.SpTBXButton1->click();
    // The queued message-box answer is stopped before the checks; an empty message means no error
    // box appeared during the save.
    StopModalDrivers();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Comparing the folders checks that the file went into the existing lower-case Frame/user.
    EXPECT_EQ(QFileInfo(dialog.FrameFile).dir(), QDir(folder.file(QStringLiteral("Frame/user"))));
    EXPECT_EQ(GetFrameFileType(dialog.FrameFile), ftOrnate);
}

TEST_F(DesignerTest, CancelWritesNothing)
{
    TfrmSimpleFrame dialog(Folder());
    // The width is changed before Cancel to show that even a modified design writes no file.
    dialog.tbFrameWidth->setValue(40);
    dialog.SpTBXButton2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(UserFrames().isEmpty());
}

TEST_F(DesignerTest, AnyMouseButtonOnASwatchAsksForItsColour)
{
    TfrmSimpleFrame dialog(Folder());
    dialog.show();
    QColor initial;
    AnswerColorDialog(QColor(0, 128, 0), &initial);
    // A right click also opens the colour dialog; it opens on the swatch's sky colour, and the new
    // green reaches both the swatch and the band pixel (10,76) in the preview.
    QTest::mouseClick(dialog.shpBackColor, Qt::RightButton);
    EXPECT_EQ(initial, QColor(166, 202, 240));
    EXPECT_EQ(dialog.shpBackColor->Color(), QColor(0, 128, 0));
    EXPECT_EQ(PixelAt(dialog.PreviewImage(), 10, 76), qRgb(0, 128, 0));

    // An invalid colour cancels the dialog, so the outer edge stays white.
    AnswerColorDialog(QColor(), &initial);
    QTest::mouseClick(dialog.shpOutEdge, Qt::LeftButton);
    EXPECT_EQ(initial, QColor(Qt::white));
    EXPECT_EQ(dialog.shpOutEdge->Color(), QColor(Qt::white)) << "a cancelled choice keeps it";
}

TEST_F(DesignerTest, BackgroundPictureComesFromBkpicAndShowsOnlyWithPicture)
{
    const QString red = Picture(QStringLiteral("red.png"), MakeSolid(16, 16, QColor(220, 0, 0)));
    const QString blue = Picture(QStringLiteral("blue.bmp"), MakeSolid(30, 20, QColor(0, 0, 220)));
    TfrmSimpleFrame dialog(Folder());
    dialog.show();
    QString opened;
    // The second argument receives the folder the dialog opened in, which is expected to be the
    // absolute bkpic path.
    AnswerFileDialog(red, &opened);
    QTest::mouseClick(dialog.pnBKColor, Qt::LeftButton);
    EXPECT_EQ(opened, QFileInfo(folder.file(QStringLiteral("bkpic"))).absoluteFilePath());
    EXPECT_EQ(dialog.BackPicture.size(), QSize(16, 16));
    // Choosing a picture leaves the Colour radio checked, so the band at (10,76) is still sky.
    EXPECT_TRUE(dialog.rbBkTypeColor->isChecked()) << "choosing does not check Picture";
    EXPECT_EQ(PixelAt(dialog.PreviewImage(), 10, 76), kSky);

    // Checking Picture switches the band to the red picture, compared with a tolerance of 6 per
    // channel.
    dialog.rbBKTypePicture->setChecked(true);
    EXPECT_LE(MaxChannelDifference(dialog.PreviewImage().copy(5, 70, 8, 8),
                                   MakeSolid(8, 8, QColor(220, 0, 0))),
              6);

    // A second picture replaces the first; a cancelled choice keeps it.
    AnswerFileDialog(blue);
    QTest::mouseClick(dialog.pnBKColor, Qt::LeftButton);
    EXPECT_EQ(dialog.BackPicture.size(), QSize(30, 20));
    // An empty answer cancels the file dialog, and the 30x20 picture is kept.
    AnswerFileDialog(QString());
    QTest::mouseClick(dialog.pnBKColor, Qt::LeftButton);
    EXPECT_EQ(dialog.BackPicture.size(), QSize(30, 20));

    // The picture box shows the picture from its corner on white.
    const QImage box = dialog.pnBKColor->grab().toImage();
    EXPECT_EQ(PixelAt(box, 2, 2), qRgb(0, 0, 220));
    EXPECT_EQ(PixelAt(box, 35, 30), kWhite);
}

TEST_F(DesignerTest, UndecodablePictureIsReportedByNameAndTheEarlierOneKept)
{
    const QString red = Picture(QStringLiteral("red.png"), MakeSolid(16, 16, QColor(220, 0, 0)));
    // The file carries a .jpg name but holds plain text, so it cannot be decoded as a picture.
    const QString bad = folder.write(QStringLiteral("bkpic/bad.jpg"), "no picture in here");
    const QString expected = QStringLiteral("Cannot read the picture file ") + bad;

    TfrmSimpleFrame simple(Folder());
    simple.show();
    // A valid picture is loaded first, so the test can check that it survives the failed load.
    AnswerFileDialog(red);
    QTest::mouseClick(simple.pnBKColor, Qt::LeftButton);
    QString message;
    AnswerFileDialog(bad);
    AnswerMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(simple.pnBKColor, Qt::LeftButton);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(simple.BackPicture.size(), QSize(16, 16));
    simple.hide();

    // The ornate designer must behave the same way through pbPic, keeping its TilePicture.
    TfrmOrnateFrame ornate(Folder());
    ornate.show();
    AnswerFileDialog(red);
    QTest::mouseClick(ornate.pbPic, Qt::LeftButton);
    message.clear();
    AnswerFileDialog(bad);
    AnswerMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(ornate.pbPic, Qt::LeftButton);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(ornate.TilePicture.size(), QSize(16, 16));
}

TEST_F(DesignerTest, PictureTallerThanJpegHoldsIsRefusedAndTheEarlierOneKept)
{
    const QString red = Picture(QStringLiteral("red.png"), MakeSolid(16, 16, QColor(220, 0, 0)));
    // 70000 rows is more than a JPEG can hold (at most 65535 per side), so storing the picture as
    // JPEG is refused with the size shown in the message.
    const QString tall = Picture(QStringLiteral("tall.png"), MakeSolid(2, 70000, Qt::blue));
    TfrmSimpleFrame simple(Folder());
    simple.show();
    AnswerFileDialog(red);
    QTest::mouseClick(simple.pnBKColor, Qt::LeftButton);
    QString message;
    AnswerFileDialog(tall);
    AnswerMessageBox(QMessageBox::Ok, &message);
    QTest::mouseClick(simple.pnBKColor, Qt::LeftButton);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("The picture of 2 x 70000 pixels cannot be saved as JPEG: ")))
        << message.toStdString();
    EXPECT_EQ(simple.BackPicture.size(), QSize(16, 16));
}

TEST_F(DesignerTest, PictureWithoutAPictureLeavesTheBandWhite)
{
    TfrmSimpleFrame dialog(Folder());
    // With Picture checked and no picture, the band is painted white, the same as the outer edge
    // at x=0.
    dialog.rbBKTypePicture->setChecked(true);
    const QImage preview = dialog.PreviewImage();
    EXPECT_EQ(PixelAt(preview, 10, 76), kWhite);
    EXPECT_EQ(PixelAt(preview, 0, 76), kWhite);

    // Stored so, the file holds a band that uses an empty picture.
    dialog.SpTBXButton1->click();
    TSimapleFrameMaker back;
    back.LoadFromFile(dialog.FrameFile);
    EXPECT_TRUE(back.GetUseTexture());
    EXPECT_TRUE(back.GetTexture().isNull());
}

TEST_F(DesignerTest, ShapeButtonsAreExclusiveAndReachTheDesign)
{
    TfrmSimpleFrame dialog(Folder());
    dialog.show();
    // Clicking Diamond unchecks Circle, so the shape buttons act as one exclusive group.
    QTest::mouseClick(dialog.btnDiamond, Qt::LeftButton);
    EXPECT_TRUE(dialog.btnDiamond->isChecked());
    EXPECT_FALSE(dialog.btnCircle->isChecked());
    EXPECT_EQ(dialog.Design().Shape, TSimapleFrameMaker::shDiamond);
    // The diamond leaves the band's corner region filled further in.
    EXPECT_EQ(PixelAt(dialog.PreviewImage(), 40, 40), kSky);
    QTest::mouseClick(dialog.btnRect, Qt::LeftButton);
    EXPECT_EQ(dialog.Design().Shape, TSimapleFrameMaker::shRectangle);
    // (40,40) lies 19 pixels inside the 21-pixel edge and band, so a rectangular opening makes it
    // white, while the diamond's corner kept it sky.
    EXPECT_EQ(PixelAt(dialog.PreviewImage(), 40, 40), kWhite);
}

TEST_F(DesignerTest, EveryPictureDialogShowsOneCaptionPerFilter)
{
    TfrmSimpleFrame simple(Folder());
    TfrmOrnateFrame ornate(Folder());
    TfrmPictureFrame picture(nullptr, Folder());
    // A filter matches only as a single caption followed by a space and one bracketed pattern
    // list, with no other parentheses.
    const QRegularExpression oneCaption(QStringLiteral("^[^()]+ \\([^()]+\\)$"));
    // The list covers the three designers and the main form's filters.
    for (const QStringList& filters :
         {simple.OpenPictureDialog1->nameFilters(), ornate.OpenPictureDialog1->nameFilters(),
          picture.OpenPictureDialog1->nameFilters(), TfrmMain::OpenPictureFilters()})
        for (const QString& filter : filters)
            EXPECT_TRUE(oneCaption.match(filter).hasMatch()) << filter.toStdString();
    EXPECT_EQ(ornate.OpenPictureDialog1->nameFilters().value(0),
              QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"));
    // The patterns of an entry are those it offers, whatever its text said.
    EXPECT_TRUE(simple.OpenPictureDialog1->nameFilters().contains(QStringLiteral("TIF (*.tiff)")));

    // The whole caption shows in the dialog's filter box.
    for (TOpenPictureDialog* dialog :
         {simple.OpenPictureDialog1.data(), ornate.OpenPictureDialog1.data()}) {
        // The dialog is shown and events are processed so that its child widgets exist; findChild
        // finds fileTypeCombo only when the dialog is Qt's own widget-based one.
        dialog->show();
        QCoreApplication::processEvents();
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), dialog->nameFilters().value(0));
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // The style's edit-field rectangle must be at least as wide as the caption text, so the
        // caption shows in full in the box.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->currentText()), field.width());
        dialog->hide();
    }
}

// --- Ornate designer -------------------------------------------------------------

TEST_F(DesignerTest, NewOrnateDesignAndItsStretchedPreview)
{
    TfrmOrnateFrame dialog(Folder());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ornate Frame"));
    EXPECT_EQ(dialog.size(), QSize(609, 379));
    EXPECT_EQ(dialog.tbFrameSize->value(), 20);
    EXPECT_EQ(dialog.edtFrameSize->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog.tbFrameSize->minimum(), 5);
    EXPECT_EQ(dialog.tbFrameSize->maximum(), 80);
    EXPECT_TRUE(dialog.TilePicture.isNull());
    // No tile: nothing is drawn on the white box.
    EXPECT_TRUE(SamePixels(dialog.PreviewImage(), MakeSolid(161, 153, Qt::white)));

    // A solid tile: the 160 x 140 frame is stretched over the whole box, so
    // the band reaches the box's last column and row.
    dialog.TilePicture = MakeSolid(20, 20, QColor(0, 160, 0));
    const QImage preview = dialog.PreviewImage();
    // Corners and edge midpoints of the box, (0,0), (160,152), (160,76) and (80,152), must all
    // show the tile's green, while the centre (80,76) stays white.
    for (const QPoint p : {QPoint(0, 0), QPoint(160, 152), QPoint(160, 76), QPoint(80, 152)})
        EXPECT_LE(MaxChannelDifference(preview.copy(QRect(p, QSize(1, 1))),
                                       MakeSolid(1, 1, QColor(0, 160, 0))),
                  6)
            << p.x() << "," << p.y();
    EXPECT_EQ(PixelAt(preview, 80, 76), kWhite);
}

TEST_F(DesignerTest, OrnateSizeEditClampsAndReportsLetters)
{
    TfrmOrnateFrame dialog(Folder());
    // As in the simple designer, empty text gives 0, which clamps to 5 and is written back.
    dialog.edtFrameSize->clear();
    EXPECT_EQ(dialog.tbFrameSize->value(), 5);
    EXPECT_EQ(dialog.edtFrameSize->text(), QStringLiteral("5"));
    dialog.tbFrameSize->setValue(33);
    EXPECT_EQ(dialog.edtFrameSize->text(), QStringLiteral("33"));

    // Letters can be typed here, and are reported.
    dialog.show();
    dialog.edtFrameSize->setFocus();
    // end(false) moves the cursor to the end without selecting anything, so the typed q is
    // appended to give "33q".
    dialog.edtFrameSize->end(false);
    QString message;
    AnswerMessageBox(QMessageBox::Ok, &message);
    // This edit has no digit filter, so the letter gets in; the message box reports it, and the
    // bar stays at 33.
    QTest::keyClick(dialog.edtFrameSize, Qt::Key_Q);
    EXPECT_EQ(message, QStringLiteral("'33q' is not a valid integer value"));
    EXPECT_EQ(dialog.tbFrameSize->value(), 33);
}

TEST_F(DesignerTest, OrnateLoadClampsAndOkRewritesTheFile)
{
    const QString file = folder.file(QStringLiteral("big.okx"));
    {
        TOrnateFrameMaker maker;
        // A frame size of 100 is above the bar's maximum of 80; the load clamps it, and OK
        // rewrites the same file with 80 and the 24x24 piece.
        maker.SetFrameSize(100);
        TMemoryStream stream;
        SaveBitmapToJpegStream(MakeSolid(24, 24, QColor(90, 60, 30)), stream);
        maker.LoadPieceFromStream(stream);
        maker.SaveToFile(file);
    }
    TfrmOrnateFrame dialog(Folder());
    dialog.LoadFrame(file);
    EXPECT_EQ(dialog.FrameFile, file);
    EXPECT_EQ(dialog.tbFrameSize->value(), 80);
    EXPECT_EQ(dialog.TilePicture.size(), QSize(24, 24));
    dialog.SpTBXButton1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TOrnateFrameMaker back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.GetFrameSize(), 80);
    EXPECT_EQ(back.GetPiece().size(), QSize(24, 24));
    EXPECT_TRUE(UserFrames().isEmpty());
}

TEST_F(DesignerTest, OrnateTileComesFromBkpicAndNewDesignsGoToTheUserCategory)
{
    const QString tile = Picture(QStringLiteral("tile.jpg"), MakeSolid(20, 20, QColor(0, 0, 200)));
    const QString other = Picture(QStringLiteral("other.bmp"), MakeSolid(8, 8, QColor(9, 9, 9)));
    TfrmOrnateFrame dialog(Folder());
    dialog.show();
    QString opened;
    AnswerFileDialog(tile, &opened);
    QTest::mouseClick(dialog.pbPic, Qt::LeftButton);
    EXPECT_EQ(opened, QFileInfo(folder.file(QStringLiteral("bkpic"))).absoluteFilePath());
    EXPECT_EQ(dialog.TilePicture.size(), QSize(20, 20));
    AnswerFileDialog(other);
    QTest::mouseClick(dialog.pbPic, Qt::LeftButton);
    EXPECT_EQ(dialog.TilePicture.size(), QSize(8, 8));
    // The button shows the chosen 8x8 tile, so (3,3) falls inside it.
    EXPECT_EQ(PixelAt(dialog.pbPic->grab().toImage(), 3, 3), qRgb(9, 9, 9));

    // OK on a new ornate design creates one user file, holding the default size of 20 and the last
    // tile chosen.
    dialog.SpTBXButton1->click();
    ASSERT_EQ(UserFrames().size(), 1);
    EXPECT_EQ(GetFrameFileType(dialog.FrameFile), ftOrnate);
    TOrnateFrameMaker back;
    back.LoadFromFile(dialog.FrameFile);
    EXPECT_EQ(back.GetFrameSize(), 20);
    EXPECT_EQ(back.GetPiece().size(), QSize(8, 8));
}

} // namespace
