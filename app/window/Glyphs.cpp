/*
 * Builds the icons for the program's commands. Each TGlyph value maps to a name in the desktop
 * icon theme, and to a 32×32 picture painted with QPainter that is used when the theme has no icon
 * of that name. GlyphIcon is the only entry point. Draw makes a transparent, antialiased pixmap
 * and hands its painter to one painting routine per glyph. The routines share only the outline pen
 * helper and the fixed size, and draw in pixmap coordinates from 0 to 32.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Edge length in pixels of every drawn glyph; DrawArrow also uses it as the width to mirror
// across.
constexpr int kSize = 32;

// Outline pen used by most routines: solid, with round caps and joins. The 1.5-pixel default width
// applies unless a caller passes another, as DrawPrint does with 1 for its text lines.
QPen Outline(const QColor& color, double width = 1.5)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a back rectangle with a small tab on its top edge, then a lighter quadrilateral over it.
// The quadrilateral's top edge runs from x 7 to 29, so it leans out past the back's right edge at
// x 25.
void DrawOpen(QPainter& g)
{
    g.setPen(Outline(QColor(150, 110, 20)));
    g.setBrush(QColor(240, 200, 90));
    g.drawRect(QRectF(3, 8, 22, 18));
    g.drawRect(QRectF(3, 5, 9, 4));
    g.setBrush(QColor(255, 225, 130));
    QPolygonF lid;
    lid << QPointF(7, 13) << QPointF(29, 13) << QPointF(25, 26) << QPointF(3, 26);
    g.drawPolygon(lid);
}

// Draws a rounded body, a white upper panel, a grey lower panel and a small dark block inside the
// upper panel. The order matters because each later shape paints over the earlier ones.
void DrawSave(QPainter& g)
{
    g.setPen(Outline(QColor(20, 50, 110)));
    g.setBrush(QColor(60, 110, 200));
    g.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(8, 4, 16, 9));
    g.setBrush(QColor(200, 200, 210));
    g.drawRect(QRectF(9, 18, 14, 10));
    g.setBrush(QColor(20, 50, 110));
    g.drawRect(QRectF(19, 6, 3, 5));
}

// Draws a sheet at the top, then the grey body over its lower part, then a second sheet over the
// body's lower edge with two thin lines, and finally a small dot to the right.
void DrawPrint(QPainter& g)
{
    g.setPen(Outline(QColor(60, 60, 60)));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(9, 3, 14, 10));
    g.setBrush(QColor(170, 170, 175));
    g.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(9, 19, 14, 10));
    g.setPen(Outline(QColor(120, 120, 120), 1));
    g.drawLine(QPointF(11, 23), QPointF(21, 23));
    g.drawLine(QPointF(11, 26), QPointF(19, 26));
    // NoPen gives the dot no outline, so the brush alone fills it.
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(60, 200, 60));
    g.drawEllipse(QRectF(24, 14, 3, 3));
}

// One shape serves both Undo and Redo. For Undo (forward false) the painter is mirrored about the
// vertical centre line, so x becomes 32 − x; for example, the arrow head's edge at x 27 lands at x
// 5. The transform lasts for the rest of this painter's use, and nothing else is drawn after it.
void DrawArrow(QPainter& g, bool forward)
{
    if (!forward) {
        g.translate(kSize, 0);
        g.scale(-1, 1);
    }
    // The curve is stroked with NoBrush so the open path is not filled. The head triangle is drawn
    // afterwards and covers the curve's end at (22,14).
    QPainterPath arc;
    arc.moveTo(6, 24);
    arc.cubicTo(6, 10, 18, 8, 22, 14);
    g.setPen(QPen(QColor(30, 120, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    g.drawPath(arc);
    g.setPen(Outline(QColor(30, 120, 40)));
    g.setBrush(QColor(60, 170, 70));
    QPolygonF head;
    head << QPointF(27, 8) << QPointF(27, 20) << QPointF(16, 19);
    g.drawPolygon(head);
}

void DrawDelete(QPainter& g)
{
    // Two 5-pixel strokes crossing at the centre (16,16). No brush is needed because lines are
    // never filled.
    g.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(8, 8), QPointF(24, 24));
    g.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void DrawEmail(QPainter& g)
{
    g.setPen(Outline(QColor(90, 80, 40)));
    g.setBrush(QColor(250, 240, 200));
    g.drawRect(QRectF(3, 8, 26, 17));
    // The brush is cleared so the polyline from the top corners down to (16,18) stays an open V
    // over the body, not a filled triangle.
    g.setBrush(Qt::NoBrush);
    QPolygonF flap;
    flap << QPointF(3, 8) << QPointF(16, 18) << QPointF(29, 8);
    g.drawPolyline(flap);
}

void DrawWallpaper(QPainter& g)
{
    // Draws a dark rounded frame, then a sky gradient, a hill polygon and a disc inside it with
    // the pen off, then a stem and a base line below the frame with the pen back on.
    g.setPen(Outline(QColor(50, 50, 60)));
    g.setBrush(QColor(60, 60, 70));
    g.drawRoundedRect(QRectF(3, 4, 26, 19), 2, 2);
    g.setPen(Qt::NoPen);
    // Gradient coordinates are logical: the gradient runs from y 6 to y 21, matching the inner
    // rectangle, so its full colour range falls within it.
    QLinearGradient sky(0, 6, 0, 21);
    sky.setColorAt(0, QColor(110, 170, 240));
    sky.setColorAt(1, QColor(200, 230, 255));
    g.setBrush(sky);
    g.drawRect(QRectF(5, 6, 22, 15));
    g.setBrush(QColor(70, 150, 60));
    QPolygonF hill;
    hill << QPointF(5, 21) << QPointF(13, 12) << QPointF(19, 17) << QPointF(22, 14)
         << QPointF(27, 19) << QPointF(27, 21);
    g.drawPolygon(hill);
    g.setBrush(QColor(255, 220, 60));
    g.drawEllipse(QRectF(20, 7, 4, 4));
    g.setPen(Outline(QColor(50, 50, 60)));
    g.drawLine(QPointF(16, 23), QPointF(16, 27));
    g.drawLine(QPointF(10, 28), QPointF(22, 28));
}

void DrawHelp(QPainter& g)
{
    g.setPen(Outline(QColor(20, 60, 140)));
    g.setBrush(QColor(60, 120, 220));
    g.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font;
    // The size is set in pixels rather than points, so the mark does not change with the screen's
    // resolution; it is centred in the same 26-pixel rectangle as the circle.
    font.setPixelSize(20);
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::white);
    g.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

QPixmap Draw(TGlyph glyph)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting;
    // antialiasing smooths the curves and diagonals.
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    // Covers each TGlyph value; Undo and Redo share DrawArrow and differ only in its direction
    // flag.
    switch (glyph) {
    case TGlyph::Open:
        DrawOpen(g);
        break;
    case TGlyph::Save:
        DrawSave(g);
        break;
    case TGlyph::Print:
        DrawPrint(g);
        break;
    case TGlyph::Undo:
        DrawArrow(g, false);
        break;
    case TGlyph::Redo:
        DrawArrow(g, true);
        break;
    case TGlyph::Delete:
        DrawDelete(g);
        break;
    case TGlyph::Email:
        DrawEmail(g);
        break;
    case TGlyph::Wallpaper:
        DrawWallpaper(g);
        break;
    case TGlyph::Help:
        DrawHelp(g);
        break;
    }
    return pixmap;
}

// Names follow the desktop icon-naming convention; Print asks for the print-preview icon rather
// than the plain print icon.
const char* ThemeName(TGlyph glyph)
{
    switch (glyph) {
    case TGlyph::Open:
        return "document-open";
    case TGlyph::Save:
        return "document-save";
    case TGlyph::Print:
        return "document-print-preview";
    case TGlyph::Undo:
        return "edit-undo";
    case TGlyph::Redo:
        return "edit-redo";
    case TGlyph::Delete:
        return "edit-delete";
    case TGlyph::Email:
        return "mail-send";
    case TGlyph::Wallpaper:
        return "preferences-desktop-wallpaper";
    case TGlyph::Help:
        return "help-contents";
    }
    return "";
}
} // namespace

QIcon GlyphIcon(TGlyph glyph)
{
    // The drawn picture is made on every call, even when the theme supplies the icon, because it
    // is built as fromTheme's fallback argument before the call.
    return QIcon::fromTheme(QString::fromLatin1(ThemeName(glyph)), QIcon(Draw(glyph)));
}
