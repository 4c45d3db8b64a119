/*
 * A font dialog with a text colour: the controls hold family, size and style, m_family and m_color
 * hold the family and the colour, and any change of a control rebuilds the sample label from
 * SelectedFont and m_color. SetSelectedFont fills the controls from a font, SetSelectedColor sets
 * the colour and the swatch on the colour button, and SelectedFont builds a new font from the
 * controls. OK accepts and Cancel rejects; the caller reads SelectedFont and SelectedColor
 * afterwards.
 */
#include "FontSelectDialog.h"

#include "HandlerGuard.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The spin box's range; setValue clamps a larger size, such as 600, to 500.
constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 500;

QIcon Swatch(const QColor& color)
{
    // A 28 by 14 swatch of the colour with a black outline; the rectangle is drawn to width - 1
    // and height - 1 so the one-pixel pen stays inside the pixmap.
    QPixmap pixmap(28, 14);
    pixmap.fill(color);
    QPainter g(&pixmap);
    g.setPen(Qt::black);
    g.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}
} // namespace

TFontSelectDialog::TFontSelectDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Font"));

    cbxName = new QFontComboBox(this);
    // Only scalable fonts are listed, since the size box offers any point size from 1 to 500.
    cbxName->setFontFilters(QFontComboBox::ScalableFonts);
    cbxName->setEditable(false);
    edtSize = new QSpinBox(this);
    edtSize->setRange(kMinPointSize, kMaxPointSize);
    chkBold = new QCheckBox(QStringLiteral("&Bold"), this);
    chkItalic = new QCheckBox(QStringLiteral("&Italic"), this);
    chkUnderline = new QCheckBox(QStringLiteral("&Underline"), this);
    chkStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), this);
    btnColor = new QPushButton(QStringLiteral("&Color..."), this);
    lblSample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    lblSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setMinimumSize(240, 70);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {btnColor, btnOK, btnCancel})
        button->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), cbxName);
    form->addRow(QStringLiteral("&Size:"), edtSize);
    auto* styles = new QHBoxLayout;
    for (QCheckBox* box : {chkBold, chkItalic, chkUnderline, chkStrikeOut})
        styles->addWidget(box);
    form->addRow(QStringLiteral("Style:"), styles);
    form->addRow(QStringLiteral("Colour:"), btnColor);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblSample, 1);
    layout->addLayout(buttons);

    connect(cbxName, &QFontComboBox::currentFontChanged, this, [this](const QFont& chosen) {
        // The family is kept apart from the list, so that one the list does not hold can be kept.
        m_family = chosen.family();
        UpdateSample();
    });
    connect(edtSize, &QSpinBox::valueChanged, this, [this] { UpdateSample(); });
    for (QCheckBox* box : {chkBold, chkItalic, chkUnderline, chkStrikeOut})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(btnColor, &QPushButton::clicked, this, Guarded(this, [this] { btnColorClick(); }));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog opens with its own font until the caller sets one.
    SetSelectedFont(font());
}

void TFontSelectDialog::SetSelectedFont(const QFont& font)
{
    // A family the font list does not hold stays as typed.
    cbxName->setCurrentFont(QFont(font.family()));
    // A font sized in pixels reports -1 from both pointSize and pointSizeF, so the box falls back
    // to 8 points.
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    edtSize->setValue(points > 0 ? points : 8);
    chkBold->setChecked(font.bold());
    chkItalic->setChecked(font.italic());
    chkUnderline->setChecked(font.underline());
    chkStrikeOut->setChecked(font.strikeOut());
    // Set after the combo box: setCurrentFont fires currentFontChanged, which would leave m_family
    // at the list's pick rather than the given family.
    m_family = font.family();
    UpdateSample();
}

QFont TFontSelectDialog::SelectedFont() const
{
    // The size comes from the spin box, so it is always a whole number of points.
    QFont font(m_family, edtSize->value());
    font.setBold(chkBold->isChecked());
    font.setItalic(chkItalic->isChecked());
    font.setUnderline(chkUnderline->isChecked());
    font.setStrikeOut(chkStrikeOut->isChecked());
    return font;
}

void TFontSelectDialog::SetSelectedColor(const QColor& color)
{
    m_color = color;
    btnColor->setIcon(Swatch(color));
    UpdateSample();
}

void TFontSelectDialog::btnColorClick()
{
    const QColor color = QColorDialog::getColor(m_color, this, QStringLiteral("Color"));
    // A cancelled colour dialog returns an invalid colour, which keeps the old one.
    if (color.isValid())
        SetSelectedColor(color);
}

void TFontSelectDialog::UpdateSample()
{
    QFont sample = SelectedFont();
    lblSample->setFont(sample);
    QPalette palette = lblSample->palette();
    // The colour reaches the sample through the palette's WindowText, the role a label draws its
    // text in.
    palette.setColor(QPalette::WindowText, m_color);
    lblSample->setPalette(palette);
}
