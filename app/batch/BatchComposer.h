#pragma once

// The framed output of one photo of a batch run: the photo under a PNG
// frame, or in a frame file's frame rendered once for many photos.

#include <QImage>
#include <QSize>

#include <cstdint>

class TFrameMakerBase;

class TBatchComposer
{
public:
    // The framed output of a photo under a PNG frame, in steps, for a photo
    // handed over, with as little memory as can be; pixels neither the photo
    // nor the frame covers stay transparent black. First the photo alone in
    // an output of Size (TBatchFit::PngOutputSize's): it is let go as soon
    // as it is reduced, and an opaque photo that covers the whole output at
    // its size (as it is, or once reduced) becomes the output itself, with
    // nothing copied. Then the frame over it: all at once, or, for a frame
    // of the output's own size, over rows [Top, End) of the output whose
    // pixels begin at Pixels (the output's bits, which it holds alone), so
    // that bands of one output may be drawn at once on different threads.
    static QImage PhotoAsPngOutput(QImage Photo, QSize Size);
    static void DrawPngFrame(QImage& Output, const QImage& PngFrame);
    static void DrawPngFrameRows(uchar* Pixels, const QImage& Output, const QImage& PngFrame,
                                 int Top, int End);

    // A frame file's frame rendered once for many photos: for one output
    // size, with the bands its generator gave for it.
    struct TRenderedFrame
    {
        QSize Output;
        QImage Picture;
        int32_t LeftBand = 0;
        int32_t TopBand = 0;
        int32_t AddedWidth = 0;
        int32_t AddedHeight = 0;
    };
    // Maker's frame at Output (which it gets as its output size).
    static TRenderedFrame RenderFrame(TFrameMakerBase& Maker, QSize Output);
    // Photo drawn into Frame's opening and Frame over it, into a new bitmap
    // of Frame.Output, every other pixel transparent black; the photo is let
    // go once it is reduced and before the output is made.
    static QImage ComposeFramed(QImage Photo, const TRenderedFrame& Frame);

    // What a frame file's generator tells of its bands: the size they add.
    struct TBands
    {
        int32_t AddedWidth = 0;
        int32_t AddedHeight = 0;
    };
    static TBands BandsOf(const TFrameMakerBase& Maker);
};
