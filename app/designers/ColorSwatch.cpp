/*
 * Paints its colour and optional outline, repaints when the colour is set, and turns each press
 * into MouseDown.
 */
#include "ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(const QColor& Color, bool Outline, QWidget* parent)
    : QWidget(parent), m_color(Color), m_outline(Outline)
{}

void TColorSwatch::SetColor(const QColor& Color)
{
    m_color = Color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (m_outline) {
        painter.setPen(Qt::black);
        // A 1-pixel pen's drawRect covers one pixel more than its size, so the rectangle is shrunk
        // to stay inside, e.g. 0..19 for a 20 x 20 swatch.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TColorSwatch::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from reaching the parent.
    event->accept();
    emit MouseDown(event->button());
}
