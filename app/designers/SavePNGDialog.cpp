/*
 * Collects a frame's export width, height and output file. The two spin boxes take typed text on
 * each keystroke, and the "..." button fills the line edit from TSaveAsDialog. OK and Cancel only
 * close the dialog; the caller then reads OutputFileName, FrameWidth and FrameHeight.
 */
#include "SavePNGDialog.h"

#include "HandlerGuard.h"
#include "IntegerText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QSpinBox* SizeEdit(int minimum, int value)
{
    auto* edit = new QSpinBox;
    // QSpinBox clamps any value set later into minimum .. 50000.
    edit->setRange(minimum, 50000);
    edit->setValue(value);
    edit->setSingleStep(1);
    return edit;
}

} // namespace

TfrmSavePNG::TfrmSavePNG(const QString& ProgramFolder, QWidget* parent)
    : QDialog(parent), m_programFolder(ProgramFolder)
{
    setWindowTitle(QStringLiteral("Save to PNG"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(434, 215);

    lblW = new QLabel(QStringLiteral("Frame Width"));
    // Width starts at 500 within 0 .. 50000, and height at 400 within 1 .. 50000.
    edtW = SizeEdit(0, 500);
    lblH = new QLabel(QStringLiteral("Frame Height"));
    edtH = SizeEdit(1, 400);
    lblOutputFileName = new QLabel(QStringLiteral("Output filename"));
    edtOutputFileName = new QLineEdit;
    edtOutputFileNameSubEditButton0 = new QToolButton;
    edtOutputFileNameSubEditButton0->setText(QStringLiteral("..."));
    SpTBXButton1 = new QPushButton(QStringLiteral("OK"));
    SpTBXButton2 = new QPushButton(QStringLiteral("Cancel"));
    // With auto-default off, focus alone does not make either button the one that Enter presses.
    for (QPushButton* button : {SpTBXButton1, SpTBXButton2})
        button->setAutoDefault(false);

    SaveDialog1 = std::make_unique<TSaveAsDialog>(this, QStringLiteral("*.png (*.png)"),
                                                  QStringLiteral("png"));

    // Labels sit in column 0, and column 1 takes the spare width. The output row puts the edit and
    // the "..." button side by side, 2 px apart.
    auto* grid = new QGridLayout;
    grid->addWidget(lblW, 0, 0);
    grid->addWidget(edtW, 0, 1);
    grid->addWidget(lblH, 1, 0);
    grid->addWidget(edtH, 1, 1);
    grid->addWidget(lblOutputFileName, 2, 0);
    auto* output = new QHBoxLayout;
    output->setSpacing(2);
    output->addWidget(edtOutputFileName, 1);
    output->addWidget(edtOutputFileNameSubEditButton0);
    grid->addLayout(output, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpTBXButton1);
    buttons->addWidget(SpTBXButton2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(edtOutputFileNameSubEditButton0, &QToolButton::clicked, this,
            Guarded(this, [this] { edtOutputFileNameSubEditButton0Click(); }));
    // The spin box signals only whole values; its editor signals every text.
    for (QSpinBox* edit : {edtW, edtH})
        connect(edit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
                Guarded(this, [this, edit] { edtWChange(edit); }));
    connect(SpTBXButton1, &QPushButton::clicked, this, Guarded(this, [this] { accept(); }));
    connect(SpTBXButton2, &QPushButton::clicked, this, Guarded(this, [this] { reject(); }));

    // Runs last, once the edits exist, to set the starting output name.
    RunGuarded(this, [this] { FormCreate(); });
}

void TfrmSavePNG::FormCreate()
{
    // ProgramFolder ends with "/", so "/opt/app/" gives "/opt/app/PNG/PngFrame.png".
    edtOutputFileName->setText(m_programFolder + QStringLiteral("PNG/PngFrame.png"));
}

void TfrmSavePNG::edtOutputFileNameSubEditButton0Click()
{
    const QString file = SaveDialog1->Choose();
    // An empty choice keeps the current name.
    if (!file.isEmpty())
        edtOutputFileName->setText(file);
}

void TfrmSavePNG::edtWChange(QSpinBox* Sender)
{
    // The spin box shows no prefix or suffix, so its text is the number.
    const int value = StrToInt(Sender->text());
    if (value >= Sender->minimum() && value <= Sender->maximum() && value != Sender->value())
        Sender->setValue(value);
}

QString TfrmSavePNG::OutputFileName() const
{
    return edtOutputFileName->text();
}

int TfrmSavePNG::FrameWidth() const
{
    return edtW->value();
}

int TfrmSavePNG::FrameHeight() const
{
    return edtH->value();
}
