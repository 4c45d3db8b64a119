#include "HandlerGuard.h"

#include "ProgramInfo.h"

#include <QMessageBox>
#include <QPointer>

#include <new>

namespace {

// The box is the parent's child while it is shown: when the parent is
// destroyed meanwhile (the desktop session ending), the box goes with it.
void ShowMessage(QWidget* parent, QMessageBox::Icon Icon, const QString& Message,
                 const QString& Details)
{
    const QPointer<QMessageBox> box = new QMessageBox(Icon, QString::fromLatin1(kMessageCaption),
                                                      Message, QMessageBox::Ok, parent);
    if (!Details.isEmpty())
        box->setDetailedText(Details);
    box->exec();
    delete box.data();
}

} // namespace

void ShowErrorMessage(QWidget* parent, const QString& Message)
{
    ShowMessage(parent, QMessageBox::Critical, Message, QString());
}

void ShowInformationMessage(QWidget* parent, const QString& Message, const QString& Details)
{
    ShowMessage(parent, QMessageBox::Information, Message, Details);
}
