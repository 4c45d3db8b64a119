/*
 * Converts between printer metrics and screen rectangles. Compute sets Scale, PageRect and
 * PrintableRect and keeps the metrics it used. AlignRect only places a rectangle in the area it is
 * given. MapToPrinter reads the state the last Compute left, so it gives a meaningful result only
 * after one.
 */
#include "PrintLayout.h"

#include "ExtMath.h"

void TPrintLayout::Compute(const TPrinterMetrics& metrics, int clientWidth, int clientHeight,
                           int bordSize)
{
    Metrics = metrics;
    const int boxW = clientWidth - 2 * bordSize;
    const int boxH = clientHeight - 2 * bordSize;
    // A control too small for its margins, or a printer without paper, shows
    // an empty sheet rather than dividing by zero.
    if (boxW <= 0 || boxH <= 0 || metrics.PhysicalWidth <= 0 || metrics.PhysicalHeight <= 0)
        Scale = 0;
    else if (XDiv(metrics.PhysicalHeight, boxH) >= XDiv(metrics.PhysicalWidth, boxW))
        Scale = double(XDiv(boxH, metrics.PhysicalHeight));
    else
        Scale = double(XDiv(boxW, metrics.PhysicalWidth));

    // Scale is the smaller of box over paper in the two directions. Example: client 600 x 500 with
    // BordSize 30 gives a 540 x 440 box; for 800 x 600 paper, 600/440 = 1.36 is not at least
    // 800/540 = 1.48, so Scale = 540/800 = 0.675 and the sheet is 540 x 405 at (30, 47).
    PageRect.Width = XTrunc(XMul(metrics.PhysicalWidth, Scale));
    PageRect.Height = XTrunc(XMul(metrics.PhysicalHeight, Scale));
    PageRect.X = (clientWidth - PageRect.Width) / 2;
    PageRect.Y = (clientHeight - PageRect.Height) / 2;

    // Continuing the example with offsets of 50: 540 - 67 = 473 by 405 - 67 = 338, placed at (63,
    // 81). With Scale 0 both rectangles are empty, at the control's centre.
    PrintableRect.Width = PageRect.Width - XTrunc(XMul(2.0 * metrics.PhysicalOffsetX, Scale));
    PrintableRect.Height = PageRect.Height - XTrunc(XMul(2.0 * metrics.PhysicalOffsetY, Scale));
    PrintableRect.X = (clientWidth - PrintableRect.Width) / 2;
    PrintableRect.Y = (clientHeight - PrintableRect.Height) / 2;
}

TGPRect TPrintLayout::AlignRect(const TGPRect& p, TGPRect r, int position, bool autoFit,
                                int sourceW, int sourceH)
{
    if (autoFit && sourceW > 0 && sourceH > 0) {
        double s;
        // The source's larger ratio decides: P 400 x 300 and an 800 x 400 source give 2 > 1.33, so
        // s = 0.5 and a 400 x 200 fit. A later case then moves only its X and Y.
        if (XDiv(sourceW, p.Width) > XDiv(sourceH, p.Height))
            s = double(XDiv(p.Width, sourceW));
        else
            s = double(XDiv(p.Height, sourceH));
        r.Width = XTrunc(XMul(sourceW, s));
        r.Height = XTrunc(XMul(sourceH, s));
        r.X = p.X + (p.Width - r.Width) / 2;
        r.Y = p.Y + (p.Height - r.Height) / 2;
    }

    const int left = p.X;
    const int centreX = p.X + (p.Width - r.Width) / 2;
    const int right = p.X + p.Width - r.Width;
    const int top = p.Y;
    const int centreY = p.Y + (p.Height - r.Height) / 2;
    const int bottom = p.Y + p.Height - r.Height;
    switch (position) {
    case 0:
        r.X = left;
        r.Y = top;
        break;
    case 1:
        r.X = centreX;
        r.Y = top;
        break;
    case 2:
        r.X = right;
        r.Y = top;
        break;
    case 3:
        r.X = right;
        r.Y = centreY;
        break;
    case 4:
        r.X = right;
        r.Y = bottom;
        break;
    case 5:
        r.X = centreX;
        r.Y = bottom;
        break;
    case 6:
        r.X = left;
        r.Y = bottom;
        break;
    case 7:
        r.X = left;
        r.Y = centreY;
        break;
    case 8:
        r.X = centreX;
        r.Y = centreY;
        break;
    default:
        break;
    }
    return r;
}

bool TPrintLayout::MapToPrinter(const TGPRect& r, TPrintTarget& target) const
{
    if (PrintableRect.Width <= 0)
        return false;
    // q is printer pixels per screen pixel, e.g. (800 - 100) / 473 = 1.48. Positions are measured
    // from PrintableRect, matching TPrintTarget's origin.
    const double q =
        double(XDiv(Metrics.PhysicalWidth - 2.0 * Metrics.PhysicalOffsetX, PrintableRect.Width));
    target.Left = XTrunc(XMul(r.X - PrintableRect.X, q));
    target.Top = XTrunc(XMul(r.Y - PrintableRect.Y, q));
    target.Right = target.Left + XTrunc(XMul(r.Width, q)) - 1;
    target.Bottom = target.Top + XTrunc(XMul(r.Height, q)) - 1;
    return true;
}
