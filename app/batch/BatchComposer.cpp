#include "BatchComposer.h"

#include "FrameMaker.h"
#include "MyGdiPlus.h"

#include <QColorSpace>

namespace {

// Photo in place of its high-quality reduction into Dest, when it is
// reduced: the full-size photo goes as soon as its reduction is made.
void ReduceFor(QImage& Photo, const QRectF& Dest)
{
    QImage reduced = ReducedForDrawing(Photo, Dest, Photo.rect());
    if (!reduced.isNull())
        Photo = std::move(reduced);
}

// Photo, drawn 1:1 over the whole of a new transparent bitmap of its size,
// gives the photo's own pixels when it is opaque and has nothing a new
// bitmap lacks (texts, a colour space) that an encoder would read: then it
// becomes that bitmap, its resolution a new bitmap's.
bool BecomeOutput(QImage& Photo, QSize Size, QImage& Output)
{
    if (Photo.size() != Size || Photo.format() != QImage::Format_RGB32 ||
        !Photo.textKeys().isEmpty() || Photo.colorSpace().isValid() || !Photo.offset().isNull())
        return false;
    const QImage blank(1, 1, QImage::Format_ARGB32);
    Output = std::move(Photo);
    if (!Output.reinterpretAsFormat(QImage::Format_ARGB32)) {
        Photo = std::move(Output);
        return false;
    }
    Output.setDotsPerMeterX(blank.dotsPerMeterX());
    Output.setDotsPerMeterY(blank.dotsPerMeterY());
    return true;
}

} // namespace

QImage TBatchComposer::PhotoAsPngOutput(QImage Photo, QSize Size)
{
    if (Size.isEmpty())
        return QImage();
    const QRectF whole(0, 0, Size.width(), Size.height());
    ReduceFor(Photo, whole);
    QImage output;
    if (!BecomeOutput(Photo, Size, output)) {
        output = NewBitmap(Size.width(), Size.height());
        QPainter painter(&output);
        SetInterpolationMode(painter, TInterpolation::HighQuality);
        DrawBitmap(painter, Photo, whole, Photo.rect());
    }
    return output;
}

void TBatchComposer::DrawPngFrame(QImage& Output, const QImage& PngFrame)
{
    QPainter painter(&Output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, PngFrame, QRectF(Output.rect()), PngFrame.rect());
}

void TBatchComposer::DrawPngFrameRows(uchar* Pixels, const QImage& Output, const QImage& PngFrame,
                                      int Top, int End)
{
    // Drawn 1:1, each pixel of the frame over its own: the rows apart give
    // what all of them at once give.
    const qsizetype stride = Output.bytesPerLine();
    QImage rows(Pixels + Top * stride, Output.width(), End - Top, stride, Output.format());
    const QImage frameRows(PngFrame.constScanLine(Top), PngFrame.width(), End - Top,
                           PngFrame.bytesPerLine(), PngFrame.format());
    DrawPngFrame(rows, frameRows);
}

TBatchComposer::TRenderedFrame TBatchComposer::RenderFrame(TFrameMakerBase& Maker, QSize Output)
{
    TRenderedFrame frame;
    frame.Output = Output;
    Maker.SetWidth(Output.width());
    Maker.SetHeight(Output.height());
    Maker.Render(frame.Picture);
    frame.LeftBand = Maker.GetLeftBand();
    frame.TopBand = Maker.GetTopBand();
    frame.AddedWidth = Maker.GetAddedWidth();
    frame.AddedHeight = Maker.GetAddedHeight();
    return frame;
}

QImage TBatchComposer::ComposeFramed(QImage Photo, const TRenderedFrame& Frame)
{
    const int32_t W = Frame.Output.width();
    const int32_t H = Frame.Output.height();
    const QRectF opening(Frame.LeftBand, Frame.TopBand, double(W) - Frame.AddedWidth,
                         double(H) - Frame.AddedHeight);
    ReduceFor(Photo, opening);
    QImage output = NewBitmap(W, H);
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, Photo, opening, Photo.rect());
    Photo = QImage();
    DrawBitmap(painter, Frame.Picture, QRectF(0, 0, W, H), QRect(0, 0, W, H));
    return output;
}

TBatchComposer::TBands TBatchComposer::BandsOf(const TFrameMakerBase& Maker)
{
    return TBands{Maker.GetAddedWidth(), Maker.GetAddedHeight()};
}
