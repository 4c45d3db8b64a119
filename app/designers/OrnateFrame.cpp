/*
 * A fixed-size dialog for designing an ornate frame: a tile size set on a track bar or edit, and a
 * tile picture chosen by clicking its swatch, with a preview rendered from the design on every
 * paint. The track bar holds the value the design uses; the edit mirrors it and feeds typed text
 * back through ApplyNumericEdit. Every handler and paint callback runs wrapped by Guarded or
 * RunGuarded. OK saves to the file the design was loaded from, or to a new name in the user
 * category, then accepts.
 */
#include "OrnateFrame.h"

#include "DesignRanges.h"
#include "DesignerWidgets.h"
#include "HandlerGuard.h"
#include "NewFrameFile.h"
#include "NumericEdit.h"
#include "OpenPictureDialog.h"
#include "PaintBox.h"
#include "ScreenCentre.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

using namespace DesignerWidgets;

namespace {

// The picture formats the toolkit's own picture class reads.
const QString kPictureFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
    "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");

} // namespace

// ProgramFolder is called each time a picture is chosen or a file named, not read once here.
TfrmOrnateFrame::TfrmOrnateFrame(TProgramFolderFunc ProgramFolder, QWidget* parent)
    : QDialog(parent), m_programFolder(std::move(ProgramFolder))
{
    setWindowTitle(QStringLiteral("Ornate Frame"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // TrackBar sets 20 before handlers are connected, so no change handler runs during
    // construction; the edit's 20 is set to match by hand.
    CreateControls();
    ConnectHandlers();
    setFixedSize(609, 379);
    CentreOnScreen(*this);
}

TfrmOrnateFrame::~TfrmOrnateFrame() = default;

void TfrmOrnateFrame::CreateControls()
{
    // Tile sizes run from 5 to 80 pixels, starting at 20.
    tbFrameSize = TrackBar(DesignRanges::Band.Minimum, DesignRanges::Band.Maximum, 20);
    edtFrameSize = NumberEdit(20);
    pbPic = new TPaintBox;
    // The tile is drawn unscaled at (0, 0), so this 37 x 37 box shows only its top-left corner.
    pbPic->setFixedSize(37, 37);
    pbPic->setCursor(Qt::PointingHandCursor);
    pbPic->setToolTip(QStringLiteral("Click to choose the frame picture"));
    QFrame* pictureFrame = Framed(pbPic);

    auto* frame = new QGroupBox(QStringLiteral("Frame"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Frame Size")), 0, 0);
    grid->addWidget(tbFrameSize, 0, 1);
    grid->addWidget(edtFrameSize, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("px")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Frame Picture")), 1, 0);
    grid->addWidget(pictureFrame, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowMinimumHeight(0, 40);

    PaintBox1 = new TPaintBox;
    PaintBox1->setFixedSize(PreviewWidth, PreviewHeight);
    SpTBXButton1 = Button(QStringLiteral("OK"));
    SpTBXButton2 = Button(QStringLiteral("Cancel"));
    OpenPictureDialog1 = PictureDialog(this, kPictureFilter);

    auto* left = new QVBoxLayout;
    left->addWidget(frame);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Framed(PaintBox1));
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpTBXButton1);
    buttons->addWidget(SpTBXButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void TfrmOrnateFrame::ConnectHandlers()
{
    connect(tbFrameSize, &QSlider::valueChanged, this,
            Guarded(this, [this] { tbFrameSizeChange(); }));
    connect(edtFrameSize, &QLineEdit::textChanged, this,
            Guarded(this, [this] { edtFrameSizeChange(); }));
    connect(pbPic, &TPaintBox::Click, this, Guarded(this, [this] { pbPicClick(); }));
    // Paint callbacks are plain functions rather than signals, so they are wrapped with RunGuarded
    // at the call instead of Guarded.
    pbPic->OnPaint = [this](QPainter& painter) { RunGuarded(this, [&] { pbPicPaint(painter); }); };
    PaintBox1->OnPaint = [this](QPainter& painter) {
        RunGuarded(this, [&] { PaintBox1Paint(painter); });
    };
    connect(SpTBXButton1, &QPushButton::clicked, this,
            Guarded(this, [this] { SpTBXButton1Click(); }));
    connect(SpTBXButton2, &QPushButton::clicked, this,
            Guarded(this, [this] { SpTBXButton2Click(); }));
}

// ---------------------------------------------------------------------------
// Operations

void TfrmOrnateFrame::LoadFrame(const QString& FileName)
{
    // The design is read first, so a file that fails to load raises before FrameFile or any
    // control changes.
    const TOrnateFrameDesign design = TOrnateFrameDesign::FromFile(FileName);
    FrameFile = FileName;
    // When the value changes, setValue runs tbFrameSizeChange, which paints with the old tile;
    // RedrawPreview below then schedules a paint with the new one.
    tbFrameSize->setValue(design.FrameSize);
    TilePicture = design.TilePicture;
    pbPic->update();
    RedrawPreview();
}

void TfrmOrnateFrame::SaveFrame(const QString& FileName)
{
    Design().Save(FileName);
}

void TfrmOrnateFrame::RedrawPreview()
{
    // update() schedules a paint instead of painting at once.
    PaintBox1->update();
}

TOrnateFrameDesign TfrmOrnateFrame::Design() const
{
    TOrnateFrameDesign design;
    // The design takes the track bar's value, never the edit's text, so text that did not parse
    // never reaches the file.
    design.FrameSize = tbFrameSize->value();
    design.TilePicture = TilePicture;
    return design;
}

QImage TfrmOrnateFrame::PreviewImage() const
{
    // The preview is rendered anew from the whole design on every paint.
    return Design().Preview(PreviewWidth, PreviewHeight);
}

// ---------------------------------------------------------------------------
// Event handlers

void TfrmOrnateFrame::tbFrameSizeChange()
{
    // Setting the text runs ApplyNumericEdit back onto the bar with the same value, which emits
    // nothing, ending the round trip. For example, a pasted "100" clamps the bar to 80, and the
    // edit then shows "80".
    edtFrameSize->setText(QString::number(tbFrameSize->value()));
    // repaint() paints at once rather than scheduling, so the preview follows the bar while it is
    // dragged.
    PaintBox1->repaint();
}

void TfrmOrnateFrame::edtFrameSizeChange()
{
    ApplyNumericEdit(*edtFrameSize, *tbFrameSize);
}

void TfrmOrnateFrame::pbPicClick()
{
    // A raised error leaves TilePicture as it was; a null result means the dialog was cancelled.
    QImage chosen = ChooseBackgroundPicture(*OpenPictureDialog1, m_programFolder());
    if (chosen.isNull())
        return;
    // The new tile replaces (and so releases) the previous one.
    TilePicture = std::move(chosen);
    pbPic->repaint();
    PaintBox1->repaint();
}

void TfrmOrnateFrame::pbPicPaint(QPainter& Painter)
{
    // A null tile draws nothing.
    if (!TilePicture.isNull())
        Painter.drawImage(QPoint(0, 0), TilePicture);
}

void TfrmOrnateFrame::PaintBox1Paint(QPainter& Painter)
{
    // The preview is drawn 1:1, PreviewWidth x PreviewHeight, matching the box's fixed size.
    Painter.drawImage(QPoint(0, 0), PreviewImage());
}

void TfrmOrnateFrame::SpTBXButton1Click()
{
    // A design loaded from a file is saved back over it; a new design gets a fresh name here.
    if (FrameFile.isEmpty())
        FrameFile = NewFrameFileName(m_programFolder(), QDateTime::currentDateTime());
    // accept() runs only when SaveFrame returns, so a failed save does not close the dialog as
    // accepted.
    SaveFrame(FrameFile);
    accept();
}

void TfrmOrnateFrame::SpTBXButton2Click()
{
    // Cancel closes without saving anything.
    reject();
}
