/*
 * Computes how a photo is scaled into a target box, either alone under a PNG frame or inside a
 * frame's bands. The output sizes follow from those scales and ScaledSide's truncation.
 * PreviewRect only fits and centres the photo in the wizard's preview box.
 */
#include "BatchFit.h"

#include "ExtMath.h"
#include "FrameMaker.h"

double TBatchFit::PngScale(int32_t w, int32_t h, int32_t BW, int32_t BH)
{
    // For a 1000 x 500 photo into 800 x 600, 1.25 beats 0.83, so the scale is 0.8 and the output
    // is 800 x 400; when the ratios are equal, the height decides.
    if (XDiv(w, BW) > XDiv(h, BH))
        return static_cast<double>(XDiv(BW, w));
    return static_cast<double>(XDiv(BH, h));
}

double TBatchFit::FrameScale(int32_t w, int32_t h, int32_t BW, int32_t BH, int32_t AddedWidth,
                             int32_t AddedHeight)
{
    if (XDiv(w, BW) > XDiv(h, BH))
        return static_cast<double>(XDiv(double(BW) - AddedWidth, w));
    return static_cast<double>(XDiv(double(BH) - AddedHeight, h));
}

int32_t TBatchFit::ScaledSide(int32_t Side, double s)
{
    return XTrunc(XMul(Side, s));
}

QSize TBatchFit::PngOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH)
{
    if (w <= 0 || h <= 0 || BW <= 0 || BH <= 0)
        return QSize();
    const double s = PngScale(w, h, BW, BH);
    const int32_t W = ScaledSide(w, s);
    const int32_t H = ScaledSide(h, s);
    if (W <= 0 || H <= 0)
        return QSize();
    return QSize(W, H);
}

QSize TBatchFit::MakerOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH, int32_t AddedWidth,
                                 int32_t AddedHeight)
{
    // A photo without pixels or a box without room cannot be fitted: the
    // scale would come from a division by zero or be no scale at all.
    if (w <= 0 || h <= 0 || BW <= 0 || BH <= 0)
        return QSize();
    const double s = FrameScale(w, h, BW, BH, AddedWidth, AddedHeight);
    // The sums are taken in 64 bits and clamped. With bands adding 100 x 50, the same photo scales
    // by 0.7 to 700 x 350, and the output is 800 x 400.
    const int32_t W = SaturateToInt32(int64_t(AddedWidth) + ScaledSide(w, s));
    const int32_t H = SaturateToInt32(int64_t(AddedHeight) + ScaledSide(h, s));
    // A frame wider than the box leaves the photo no room.
    if (s <= 0 || W <= 0 || H <= 0)
        return QSize();
    return QSize(W, H);
}

QRectF TBatchFit::PreviewRect(int32_t w, int32_t h, int32_t bw, int32_t bh)
{
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return QRectF();
    const TExtended sw = XDiv(w, bw);
    const TExtended sh = XDiv(h, bh);
    // Taking the larger ratio makes the photo fit both ways: 400 x 300 into 200 x 200 gives s = 2
    // and a drawn size of 200 x 150 at (0, 25).
    const double s = static_cast<double>(sw > sh ? sw : sh);
    const int32_t dw = XTrunc(XDiv(w, s));
    const int32_t dh = XTrunc(XDiv(h, s));
    const int32_t x = XTrunc(XDiv(double(bw) - dw, 2));
    const int32_t y = XTrunc(XDiv(double(bh) - dh, 2));
    return QRectF(x, y, dw, dh);
}
