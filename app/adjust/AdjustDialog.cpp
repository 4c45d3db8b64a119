/*
 * Runs the shared life of an adjustment dialog. Each track bar change goes through PreviewChange,
 * which asks the subclass's BuildEffect for an effect and shows it on the canvas. "&OK" builds the
 * effect once more and hands it to the canvas to keep. Every close passes through done, which ends
 * preview mode. A subclass must have made its track bars before the dialog is shown, because
 * FormShow's first preview reads them through BuildEffect.
 */
#include "AdjustDialog.h"

#include "HandlerGuard.h"
#include "MainWindow.h"

#include "EffectBase.h"
#include "QynKadrix.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

TfrmAdjustBase::TfrmAdjustBase(const QString& Caption, int ClientWidth, int ClientHeight,
                               QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    setFixedSize(ClientWidth, ClientHeight);

    SpTBXButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpTBXButton2 = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton* button : {SpTBXButton1, SpTBXButton2}) {
        // Neither button is a default one, so pressing Return in the dialog does not press "&OK".
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(SpTBXButton1, &QPushButton::clicked, this,
            Guarded(this, [this] { SpTBXButton1Click(); }));
    connect(SpTBXButton2, &QPushButton::clicked, this,
            Guarded(this, [this] { SpTBXButton2Click(); }));
}

TQynKadrix* TfrmAdjustBase::Canvas()
{
    return frmMain ? frmMain->QynKadrix1 : nullptr;
}

void TfrmAdjustBase::SetPreviewMode(bool Value)
{
    if (TQynKadrix* canvas = Canvas())
        canvas->SetPreviewMode(Value);
}

QSlider* TfrmAdjustBase::AddTrackBar(QLabel*& Label, const QString& Caption, const QRect& LabelRect,
                                     const QRect& BarRect, int Min, int Max, int Start,
                                     std::function<void()> Handler)
{
    Label = new QLabel(Caption, this);
    Label->setGeometry(LabelRect);
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setGeometry(BarRect);
    bar->setRange(Min, Max);
    bar->setValue(Start);
    bar->setSingleStep(1);
    // A page step of 1 makes a click on the track move the bar by one position, like an arrow key.
    bar->setPageStep(1);
    Label->setBuddy(bar);
    // Connected after the start position is set: the first preview comes
    // from FormShow.
    connect(bar, &QSlider::valueChanged, this, Guarded(this, std::move(Handler)));
    return bar;
}

void TfrmAdjustBase::FormShow()
{
    if (const QWidget* owner = parentWidget()) {
        const QRect outer = owner->frameGeometry();
        // For an owner 1200 pixels wide and a dialog frame 340 wide, x is 850; y is the owner's
        // top plus 60.
        move(outer.width() - frameGeometry().width() - 10, outer.top() + 60);
    }
    PreviewChange();
}

void TfrmAdjustBase::PreviewChange()
{
    TQynKadrix* canvas = Canvas();
    if (!canvas)
        return;
    // The preview effect lives only for this call, and the canvas is given a reference to it.
    const std::unique_ptr<TEffectBase> effect = BuildEffect();
    canvas->PreviewPhotoEffect(*effect);
}

void TfrmAdjustBase::SpTBXButton1Click()
{
    // The effect is built afresh and passed to the canvas as a unique_ptr; the dialog still closes
    // when there is no canvas.
    if (TQynKadrix* canvas = Canvas())
        canvas->ApplyPhotoEffect(BuildEffect());
    accept();
}

void TfrmAdjustBase::SpTBXButton2Click()
{
    reject();
}

void TfrmAdjustBase::FormClose()
{
    SetPreviewMode(false);
}

void TfrmAdjustBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that the window system makes on its own, such as a restore from minimised, neither
    // place the dialog again nor redo the preview.
    if (!event->spontaneous())
        RunGuarded(this, [this] { FormShow(); });
}

void TfrmAdjustBase::done(int result)
{
    // Preview mode ends before QDialog::done hides the dialog, which WA_DeleteOnClose then
    // deletes.
    RunGuarded(this, [this] { FormClose(); });
    QDialog::done(result);
}
