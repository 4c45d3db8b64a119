/*
 * Hands painting to OnPaint, clipped to the box and skipped while OnPaint is empty, and turns a
 * left press followed by a left release inside the box into Click.
 */
#include "PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    OnPaint(painter);
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release inside the box.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared so that a later release needs a fresh press.
    m_pressed = false;
    if (click)
        emit Click();
}
