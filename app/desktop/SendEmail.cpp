/*
 * Builds the fixed-size "Send Email" dialog by hand: a white top band with the mail glyph and a
 * wrapped hint, boxes for the address and the subject, a message box, and Send and Cancel buttons,
 * each at fixed pixel positions in the 447 by 289 client area. Send accepts and Cancel rejects;
 * the dialog itself sends nothing, and the code that ran it reads the boxes afterwards.
 */
#include "SendEmail.h"

#include "Glyphs.h"
#include "ScreenCentre.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

QPointer<TfrmSendMail> frmSendMail;

namespace {
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 289;
constexpr int kTopHeight = 57;
constexpr int kEditLeft = 96;
constexpr int kEditWidth = 335;
constexpr int kEditHeight = 22;

// Only a position is given, so adjustSize fits the label to its text; plain text shows any "<" or
// "&" as typed.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, int x, int y)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(x, y, 75, 25);
    // Neither button is default or auto-default, so Enter typed into the address or subject box
    // presses no button and does not close the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

TfrmSendMail::TfrmSendMail(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Send Email"));
    setFixedSize(kClientWidth, kClientHeight);

    pnTop = new QWidget(this);
    pnTop->setGeometry(0, 0, kClientWidth, kTopHeight);
    // Without auto fill the white Window colour of the palette would not be painted behind the
    // band.
    pnTop->setAutoFillBackground(true);
    QPalette white = pnTop->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    pnTop->setPalette(white);
    Image1 = new QLabel(pnTop);
    Image1->setGeometry(8, 4, 48, 48);
    Image1->setPixmap(GlyphIcon(TGlyph::Email).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignCenter);
    lblTop = new QLabel(QStringLiteral("Input you frield's Email address, the photo will be send "
                                       "to your frield as a attached"),
                        pnTop);
    lblTop->setTextFormat(Qt::PlainText);
    lblTop->setWordWrap(true);
    lblTop->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Starts 8 pixels right of the 48-pixel glyph at 8 (8 + 48 + 8 = 64) and is 447 - 64 - 12 =
    // 371 wide and 57 - 8 = 49 high.
    lblTop->setGeometry(64, 4, kClientWidth - 64 - 12, kTopHeight - 8);

    lblSendto = MakeLabel(this, QStringLiteral("Send to"), 16, 73);
    edtSendto = new QLineEdit(this);
    edtSendto->setGeometry(kEditLeft, 70, kEditWidth, kEditHeight);
    lblSubject = MakeLabel(this, QStringLiteral("Subject"), 16, 103);
    edtSubject = new QLineEdit(this);
    edtSubject->setGeometry(kEditLeft, 100, kEditWidth, kEditHeight);
    lblMsg = MakeLabel(this, QStringLiteral("Your Message"), 16, 130);
    memMsg = new QPlainTextEdit(this);
    memMsg->setGeometry(16, 148, kClientWidth - 32, 92);
    lblSendto->setBuddy(edtSendto);
    lblSubject->setBuddy(edtSubject);
    lblMsg->setBuddy(memMsg);

    btnSend = MakeButton(this, QStringLiteral("Send"), 270, 252);
    // Cancel ends at 356 + 75 = 431, the right edge of the edit boxes (96 + 335), and both buttons
    // end at 252 + 25 = 277, 12 above the bottom.
    btnCancel = MakeButton(this, QStringLiteral("Cancel"), 356, 252);
    connect(btnSend, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSendMail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for centre the dialog; a spontaneous show from the window system
    // leaves it where it stands.
    if (!event->spontaneous())
        CentreOnScreen(*this);
}
