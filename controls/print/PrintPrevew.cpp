/*
 * Shows one TPicClass on a scaled sheet. SetPicture and every paint call ComputeLayout, which asks
 * the printer again, so the rectangles and Physical fields follow the current printer and client
 * size. Layout keeps those same metrics for Print. Mouse input goes straight to the picture
 * object. FFittedRect connects SetPicture to resizeEvent, so a picture the user has not placed
 * follows the window's size.
 */
#include "PrintPrevew.h"

#include "MyGdiPlus.h"
#include "RectTools.h"
#include "SystemPrinter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

TPrintPrevew::TPrintPrevew(QWidget* parent)
    : TPrintPrevew(std::make_unique<TSystemPrinter>(), parent)
{}

TPrintPrevew::TPrintPrevew(std::unique_ptr<TPrinterDevice> printer, QWidget* parent)
    : QWidget(parent), PictureObject(std::make_unique<TPicClass>(this)),
      FPrinter(std::move(printer))
{
    // Each paint covers the whole client area from an off-screen picture, so
    // the sheet does not flicker while the picture is dragged.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves without a button held drive the sizing cursors.
    setMouseTracking(true);
}

TPrintPrevew::~TPrintPrevew()
{
    RestoreEditingCursor();
}

void TPrintPrevew::DeselectAll()
{
    PictureObject->SetSelected(false);
}

void TPrintPrevew::ReadPrinterMetrics()
{
    TPrinterMetrics metrics;
    // If there is no device, or the device cannot answer, the fallback sheet is used, so a sheet
    // still shows without a printer.
    if (!FPrinter || !FPrinter->ReadMetrics(metrics))
        metrics = TPrintLayout::FallbackMetrics();
    PhysicalWidth = metrics.PhysicalWidth;
    PhysicalHeight = metrics.PhysicalHeight;
    PhysicalOffsetX = metrics.PhysicalOffsetX;
    PhysicalOffsetY = metrics.PhysicalOffsetY;
}

void TPrintPrevew::ComputeLayout()
{
    // The printer is asked on every call, so a change made in its set-up dialog shows at the next
    // layout.
    ReadPrinterMetrics();
    Layout.Compute(TPrinterMetrics{PhysicalWidth, PhysicalHeight, PhysicalOffsetX, PhysicalOffsetY},
                   width(), height(), BordSize);
    PageRect = Layout.PageRect;
    PrintableRect = Layout.PrintableRect;
}

void TPrintPrevew::SetPicture(const QImage& bitmap)
{
    ComputeLayout();
    // The picture is fitted to the printable size, with the client rectangle as its bounds. Its
    // rectangle right after loading is taken as the unplaced position.
    PictureObject->LoadFromImage(bitmap, PrintableRect.Width, PrintableRect.Height,
                                 TGPRect{0, 0, width(), height()}, false);
    FFittedRect = PictureObject->GetRect();
    update();
}

void TPrintPrevew::AlignPicture(int position, bool autoFit)
{
    const QImage* source = PictureObject->GetBitmap();
    // Without a picture there is nothing to fit to.
    const bool fit = autoFit && source && !source->isNull();
    // AlignRect starts from the picture's current rectangle, so without a fit only its position
    // changes.
    const TGPRect r =
        TPrintLayout::AlignRect(PrintableRect, PictureObject->GetRect(), position, fit,
                                fit ? source->width() : 0, fit ? source->height() : 0);
    PictureObject->SetRect(r);
    PictureObject->UpdateRegion();
    update();
}

void TPrintPrevew::Print()
{
    const QImage* source = PictureObject->GetBitmap();
    TPrintTarget target;
    // Without a loaded picture, or with no printable width on screen, there is no scale to map
    // with, and nothing prints.
    if (!source || source->isNull() || !Layout.MapToPrinter(PictureObject->GetRect(), target))
        return;

    // The printer takes an opaque device picture of the source's own size.
    QImage device = NewBitmap(source->width(), source->height(), QImage::Format_RGB32);
    {
        // The painter ends at the closing brace, so the device picture is finished before the
        // printer gets it.
        QPainter g(&device);
        DrawBitmap(g, *source, QRectF(0, 0, source->width(), source->height()),
                   QRect(0, 0, source->width(), source->height()));
    }
    // TSystemPrinter throws when there is no printer or the document cannot start or finish. Each
    // such exception ends here.
    try {
        FPrinter->PrintPicture(device, QRect(target.Left, target.Top, target.Right - target.Left,
                                             target.Bottom - target.Top));
    } catch (...) {
        // A printer that fails gives no message; the dialog goes on.
    }
}

void TPrintPrevew::paintEvent(QPaintEvent*)
{
    ComputeLayout();
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;

    // The order matters. The white sheet comes first, then picture and selection, then the guides.
    // The background outside the sheet goes last and hides anything drawn beyond the paper.
    QImage buffer = NewBitmap(w, h, QImage::Format_ARGB32);
    {
        QPainter g(&buffer);
        SetInterpolationMode(g, TInterpolation::Default);
        g.fillRect(QRect(PageRect.X, PageRect.Y, PageRect.Width, PageRect.Height), Qt::white);

        if (PictureObject->Loaded) {
            PictureObject->Paint(g);
            PictureObject->DrawSelection(g);
        }

        QColor line = ColorRefToColor(LineColor);
        // Alpha is forced to opaque, so the lines and the background fully cover what lies below
        // them in the buffer.
        line.setAlpha(255);
        g.setPen(QPen(line, 1));
        g.setRenderHint(QPainter::Antialiasing, false);
        const int pageTop = PageRect.Y;
        const int pageBottom = PageRect.Y + PageRect.Height;
        const int pageLeft = PageRect.X;
        const int pageRight = PageRect.X + PageRect.Width;
        const int left = PrintableRect.X;
        const int right = PrintableRect.X + PrintableRect.Width;
        const int top = PrintableRect.Y;
        const int bottom = PrintableRect.Y + PrintableRect.Height;
        // Each guide runs the full length of the sheet, so the four lines cross at the printable
        // area's corners.
        g.drawLine(left, pageTop, left, pageBottom);
        g.drawLine(right, pageTop, right, pageBottom);
        g.drawLine(pageLeft, top, pageRight, top);
        g.drawLine(pageLeft, bottom, pageRight, bottom);

        // Whatever lies off the sheet is covered by the background.
        QColor background = ColorRefToColor(BKColor);
        background.setAlpha(255);
        g.setClipRegion(QRegion(0, 0, w, h) -
                        QRegion(PageRect.X, PageRect.Y, PageRect.Width, PageRect.Height));
        g.fillRect(QRect(0, 0, w, h), background);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, buffer);
}

void TPrintPrevew::resizeEvent(QResizeEvent* event)
{
    // The picture is handed over before the window takes its final size
    // (the window system maximizes the dialog after it is shown): as long as
    // the user has not placed it, it is fitted into the sheet now shown.
    const QImage* source = PictureObject->GetBitmap();
    if (PictureObject->Loaded && source && !source->isNull() &&
        PictureObject->GetRect() == FFittedRect) {
        // SetPicture is handed a copy, not a reference into the bitmap it reloads.
        const QImage picture = *source;
        SetPicture(picture);
    }
    update();
    QWidget::resizeEvent(event);
}

void TPrintPrevew::mousePressEvent(QMouseEvent* event)
{
    // Only the left button drags. Other presses are still accepted, so they do not pass on to the
    // parent widget.
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        PictureObject->MouseDown(p.x(), p.y());
    }
    event->accept();
}

void TPrintPrevew::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        PictureObject->MouseUp(p.x(), p.y());
    }
    event->accept();
}

void TPrintPrevew::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Every move is passed on, with or without a button, so the picture can both drag and set its
    // sizing cursor.
    PictureObject->MouseMove(p.x(), p.y());
    event->accept();
}

void TPrintPrevew::leaveEvent(QEvent* event)
{
    // Leaving the control resets the cursor, so a sizing cursor does not stay over other controls.
    SetAppCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void TPrintPrevew::hideEvent(QHideEvent* event)
{
    RestoreEditingCursor();
    QWidget::hideEvent(event);
}
