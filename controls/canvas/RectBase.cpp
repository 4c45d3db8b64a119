/*
 * Base of every canvas object: its rectangle, its selection and a mouse drag state machine. A
 * press on a handle starts DragResizing and a press inside the body starts DragMoving, each saving
 * the start rectangle and the pointer. Moves then rebuild the bounds from that start plus the
 * pointer's offset, and the release ends the drag. Region covers the rectangle, plus the handle
 * squares while selected, and is rebuilt on every change of bounds or selection.
 */
#include "RectBase.h"

TRectBase::TRectBase(QWidget* owner) : Owner(owner) {}

TRectBase::~TRectBase() = default;

void TRectBase::DrawSelection(QPainter& g)
{
    if (!Selected)
        return;
    CalcHandles();
    DrawSelectionMarks(g, GetRect(), Handles);
}

void TRectBase::SetSelected(bool value)
{
    Selected = value;
    // Selection adds or removes the handle squares, so the region must follow.
    UpdateRegion();
}

void TRectBase::SetBounds(const TGPRect& rect)
{
    X = rect.X;
    Y = rect.Y;
    Width = rect.Width;
    Height = rect.Height;
    UpdateRegion();
    InvalidateOwner();
}

void TRectBase::CalcHandles()
{
    if (!Selected)
        return;
    Handles = CalcHandleSquares(GetRect());
}

void TRectBase::Draw(QPainter&) {}

void TRectBase::ApplySize() {}

void TRectBase::UpdateRegion()
{
    Region.MakeEmpty();
    Region.Union(GetRect());
    if (Selected) {
        CalcHandles();
        for (const TGPRect& square : Handles)
            Region.Union(square);
    }
}

bool TRectBase::HitTest(int px, int py)
{
    if (GPRectContains(GetRect(), TGPPoint{px, py}))
        return true;
    // The squares are computed fresh here because Handles may still hold an older rectangle's
    // squares.
    return Selected && HandleAt(CalcHandleSquares(GetRect()), px, py) >= 0;
}

void TRectBase::DrawScaled(QPainter&, int, int, double) {}

bool TRectBase::MouseUp(int, int)
{
    if (!Selected)
        return false;
    SetAppCursor(Qt::ArrowCursor);
    if (DragMode == DragResizing) {
        // The display is rebuilt once, at the end of a resize, not on every move step.
        ApplySize();
        InvalidateOwner();
    }
    DragMode = DragIdle;
    return true;
}

bool TRectBase::MouseDown(int px, int py)
{
    if (!HitTest(px, py))
        return false;
    // While a sizing cursor shows over the selected object's handle, the
    // objects above it let the press through.
    if (!AppCursorIsDefault() && !Selected)
        return false;
    // DeselectAll also clears this object, so Selected is set only afterwards.
    DeselectOwner();
    Selected = true;

    const TGPRect rect = GetRect();
    const int handle = HandleAt(CalcHandleSquares(rect), px, py);
    // Handles are tested before the body, so a square overlapping a corner resizes.
    if (handle >= 0) {
        DragMode = DragResizing;
        StartX = X;
        StartY = Y;
        StartWidth = Width;
        StartHeight = Height;
        DragHandle = uint8_t(handle);
        DownX = px;
        DownY = py;
    } else if (GPRectContains(rect, TGPPoint{px, py})) {
        // The owner keeps the mouse from this press to the release (the
        // toolkit's implicit grab), so the drag goes on outside it.
        DownX = px;
        DownY = py;
        StartX = X;
        StartY = Y;
        StartWidth = Width;
        StartHeight = Height;
        DragMode = DragMoving;
        SetAppCursor(Qt::PointingHandCursor);
    }
    UpdateRegion();
    InvalidateOwner();
    return true;
}

bool TRectBase::RButtonDown(int px, int py)
{
    if (!HitTest(px, py))
        return false;
    if (!AppCursorIsDefault() && !Selected)
        return false;
    DeselectOwner();
    Selected = true;
    UpdateRegion();
    InvalidateOwner();
    return true;
}

bool TRectBase::MouseMove(int px, int py)
{
    if (!Selected)
        return false;
    switch (DragMode) {
    case DragMoving:
        // Offsets are taken from the start, not added per step: start X 100, press at 150, pointer
        // at 170 gives X 120.
        SetBounds(TGPRect{StartX + (px - DownX), StartY + (py - DownY), StartWidth, StartHeight});
        break;
    case DragResizing: {
        const TGPRect start{StartX, StartY, StartWidth, StartHeight};
        SetBounds(ResizeRect(start, DragHandle, px - DownX, py - DownY, KeepAspect));
        break;
    }
    default: {
        // Hovering sets the sizing cursor that MouseDown's default-cursor test reads.
        const int handle = HandleAt(CalcHandleSquares(GetRect()), px, py);
        SetAppCursor(handle >= 0 ? HandleCursor(handle) : Qt::ArrowCursor);
        break;
    }
    }
    // A selected object always answers true, which stops Route at it.
    return true;
}

void TRectBase::DeselectOwner()
{
    if (auto* owner = dynamic_cast<TRectOwner*>(Owner))
        owner->DeselectAll();
}

void TRectBase::InvalidateOwner()
{
    if (Owner)
        Owner->update();
}
