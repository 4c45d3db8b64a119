/*
 * Builds the fixed-size frame picker and refills it each time the program shows it. showEvent
 * centres the dialog and calls FormShow, which lists the categories through frmMain and passes the
 * first one to lsbFrameChange. lsbFrameChange refills thuFrame and starts its thumbnails on the
 * worker. Later choices by the user reach lsbFrameChange through the combo's activated signal. The
 * browser takes its options and its frame-thumbnail callback from TSidePanel, so its cells look
 * and render like the side panel's Frame tab.
 */
#include "SelectFrame.h"

#include "HandlerGuard.h"
#include "MainWindow.h"
#include "PicThumb.h"
#include "ScreenCentre.h"
#include "SidePanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

QPointer<TfrmSelectFrame> frmSelectFrame;

namespace {

// The text without leading and trailing blanks and control characters.
bool IsBlank(const QString& text)
{
    // True for an empty text, and for one made only of characters at or below the space, such as "
    // \t".
    for (const QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

} // namespace

TfrmSelectFrame::TfrmSelectFrame(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Frame"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // 674 is the browser's 648 pixels plus the layout's 13-pixel margins on both sides.
    setFixedSize(674, 423);

    lblFrame = new QLabel(QStringLiteral("Frame"));
    lsbFrame = new QComboBox;
    lsbFrame->setEditable(false);
    lsbFrame->setMinimumWidth(200);
    thuFrame = new TPicThumb;
    TSidePanel::SetPanelOptions(*thuFrame);
    thuFrame->OnCreateThumb = &TSidePanel::thuFrameCreateThumb;
    thuFrame->setFixedSize(648, 337);
    OK = new QPushButton(QStringLiteral("OK"));
    Cancel = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton* button : {OK, Cancel})
        button->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblFrame);
    bar->addWidget(lsbFrame);
    bar->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(13, 10, 13, 10);
    layout->addLayout(bar);
    layout->addWidget(thuFrame);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, not on setCurrentIndex, so FormShow calls
    // lsbFrameChange itself.
    connect(lsbFrame, &QComboBox::activated, this, Guarded(this, [this] { lsbFrameChange(); }));
    connect(OK, &QPushButton::clicked, this, Guarded(this, [this] { accept(); }));
    connect(Cancel, &QPushButton::clicked, this, Guarded(this, [this] { reject(); }));
}

TfrmSelectFrame::~TfrmSelectFrame()
{
    // A build still running ends before its browser goes.
    thuFrame->StopThumbs();
    // Clear comes after StopThumbs, the same order lsbFrameChange keeps before it refills.
    thuFrame->Clear();
}

void TfrmSelectFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only a show made by the program re-centres the dialog and refills the lists.
    if (!event->spontaneous()) {
        CentreOnScreen(*this);
        RunGuarded(this, [this] { FormShow(); });
    }
}

QString TfrmSelectFrame::FrameFolder() const
{
    return frmMain ? frmMain->ProgramFolder() + QStringLiteral("Frame/") : QString();
}

void TfrmSelectFrame::FormShow()
{
    if (frmMain)
        frmMain->FillFolderCombo(lsbFrame, FrameFolder());
    else
        lsbFrame->clear();
    // With no categories the index is -1, the current text is empty and lsbFrameChange returns at
    // once.
    lsbFrame->setCurrentIndex(lsbFrame->count() > 0 ? 0 : -1);
    lsbFrameChange();
}

void TfrmSelectFrame::lsbFrameChange()
{
    if (IsBlank(lsbFrame->currentText()))
        return;
    thuFrame->StopThumbs();
    thuFrame->Clear();
    // Clear handles events while it waits: the category is read only now.
    const QString category = lsbFrame->currentText();
    if (IsBlank(category) || !frmMain)
        return;
    frmMain->AddFolderFiles(thuFrame, FrameFolder() + category + QStringLiteral("/"),
                            QStringLiteral("*.okx"));
    thuFrame->StartThumbs();
    thuFrame->viewport()->update();
}
