/*
 * Without OnPaint the box paints nothing; otherwise OnPaint draws through a painter.
 */
#include "PreviewBox.h"

void TPreviewBox::paintEvent(QPaintEvent* /*event*/)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}
