/*
 * Geometry and cursor helpers for the editing objects on composing controls. CalcHandleSquares
 * builds the eight handle squares from a rectangle, and HandleAt maps a point back to a handle
 * number. ResizeRect turns a drag from a handle into a new rectangle, HandleCursor picks that
 * handle's sizing cursor, and DrawSelectionMarks paints the outline and the squares. SetAppCursor
 * replaces the override cursor instead of pushing a new one, and RestoreEditingCursor clears only
 * the shapes that editing sets.
 */
#include "RectTools.h"

#include "ExtMath.h"
#include "GdiDraw.h"

#include <QCursor>
#include <QGuiApplication>

TGPRect HandleSquare(int cx, int cy)
{
    return TGPRect{cx - 2, cy - 2, 5, 5};
}

THandleSquares CalcHandleSquares(const TGPRect& rect)
{
    // For a rectangle at (10, 20) sized 7 x 4: hx is 3, hy is 2, right is 16 and bottom is 23, so
    // handle 4 is centred on (16, 22) and covers (14, 20, 5, 5).
    const int hx = rect.Width / 2;
    const int hy = rect.Height / 2;
    const int right = rect.X + rect.Width - 1;
    const int bottom = rect.Y + rect.Height - 1;
    return THandleSquares{
        HandleSquare(rect.X, rect.Y),      HandleSquare(rect.X + hx, rect.Y),
        HandleSquare(right, rect.Y),       HandleSquare(rect.X, rect.Y + hy),
        HandleSquare(right, rect.Y + hy),  HandleSquare(rect.X, bottom),
        HandleSquare(rect.X + hx, bottom), HandleSquare(right, bottom),
    };
}

int HandleAt(const THandleSquares& squares, int x, int y)
{
    // Squares overlap on small rectangles, so the first match in handle order wins; a 1 x 1
    // rectangle puts all eight squares on the same pixel, and every hit is handle 0.
    for (int i = 0; i < 8; ++i) {
        if (GPRectContains(squares[i], TGPPoint{x, y}))
            return i;
    }
    return -1;
}

namespace {

// k = Size x (d / Other), the quotient held as a double and the product
// truncated toward zero. A start size of 0 or less gives no change.
int AspectStep(int size, int d, int other)
{
    if (other <= 0)
        return 0;
    // The ratio is held as a double so small drags still scale: size 100, d 3 and other 40 give
    // 0.075, and k becomes 7.
    const double ratio = double(d) / double(other);
    return XTrunc(XMul(size, ratio));
}

} // namespace

TGPRect ResizeRect(const TGPRect& start, int handle, int dx, int dy, bool keepAspect)
{
    const int sx = start.X;
    const int sy = start.Y;
    const int sw = start.Width;
    const int sh = start.Height;
    TGPRect r = start;
    if (!keepAspect) {
        switch (handle) {
        case 0:
            r = {sx + dx, sy + dy, sw - dx, sh - dy};
            break;
        case 1:
            r = {sx, sy + dy, sw, sh - dy};
            break;
        case 2:
            r = {sx, sy + dy, sw + dx, sh - dy};
            break;
        case 3:
            r = {sx + dx, sy, sw - dx, sh};
            break;
        case 4:
            r = {sx, sy, sw + dx, sh};
            break;
        case 5:
            r = {sx + dx, sy, sw - dx, sh + dy};
            break;
        case 6:
            r = {sx, sy, sw, sh + dy};
            break;
        case 7:
            r = {sx, sy, sw + dx, sh + dy};
            break;
        default:
            break;
        }
    } else {
        switch (handle) {
        case 0: {
            // Handle 0 dragged right by 10 on a 200 x 100 start: k = 100 x 10 / 200 = 5, so the
            // top moves down 5 and the rectangle becomes 190 x 95, still 2:1.
            const int k = AspectStep(sh, dx, sw);
            r = {sx + dx, sy + k, sw - dx, sh - k};
            break;
        }
        case 1: {
            // The width change k is split between the sides; with an odd k the right side takes
            // the extra pixel, e.g. k 5 moves the left side by 2 and the right side by 3.
            const int k = AspectStep(sw, dy, sh);
            r = {sx + k / 2, sy + dy, sw - k, sh - dy};
            break;
        }
        case 2: {
            const int k = AspectStep(sh, dx, sw);
            // The top moves opposite to k, so dragging this corner right raises the top while the
            // bottom stays put.
            r = {sx, sy - k, sw + dx, sh + k};
            break;
        }
        case 3: {
            const int k = AspectStep(sh, dx, sw);
            r = {sx + dx, sy + k / 2, sw - dx, sh - k};
            break;
        }
        case 4: {
            const int k = AspectStep(sh, dx, sw);
            r = {sx, sy - k / 2, sw + dx, sh + k};
            break;
        }
        case 5: {
            const int k = AspectStep(sh, dx, sw);
            r = {sx + dx, sy, sw - dx, sh - k};
            break;
        }
        case 6: {
            const int k = AspectStep(sw, dy, sh);
            r = {sx - k / 2, sy, sw + k, sh + dy};
            break;
        }
        case 7: {
            const int k = AspectStep(sh, dx, sw);
            r = {sx, sy, sw + dx, sh + k};
            break;
        }
        default:
            break;
        }
    }
    // Only the size is clamped, so X and Y stay where the drag put them: start (0, 0, 10, 10),
    // handle 0, dx 15 gives X 15 and Width 1.
    if (r.Width < 1)
        r.Width = 1;
    if (r.Height < 1)
        r.Height = 1;
    return r;
}

Qt::CursorShape HandleCursor(int handle)
{
    switch (handle) {
    case 0:
    case 7:
        return Qt::SizeFDiagCursor;
    case 1:
    case 6:
        return Qt::SizeVerCursor;
    case 2:
    case 5:
        return Qt::SizeBDiagCursor;
    case 3:
    case 4:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void DrawSelectionMarks(QPainter& painter, const TGPRect& rect, const THandleSquares& squares)
{
    DrawRectOutline(painter, MakeSelectionPen(), rect);
    const QColor black(0, 0, 0, 255);
    for (const TGPRect& square : squares)
        FillRectSolid(painter, square, black);
}

void SetAppCursor(Qt::CursorShape shape)
{
    // Removes every override on the stack, whoever set it.
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // The shape is changed in place rather than pushed, so a single restore returns to the
    // default.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

bool AppCursorIsDefault()
{
    return QGuiApplication::overrideCursor() == nullptr;
}

Qt::CursorShape AppCursorShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

void RestoreEditingCursor()
{
    // Wait and other cursors fall through to default and are kept, so a control that hides does
    // not clear a command's cursor.
    switch (AppCursorShape()) {
    case Qt::SizeVerCursor:
    case Qt::SizeHorCursor:
    case Qt::SizeBDiagCursor:
    case Qt::SizeFDiagCursor:
    case Qt::PointingHandCursor:
        SetAppCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
}
