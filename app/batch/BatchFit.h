#pragma once

// The fit of a photo into a batch run's target box: the scale, the output
// size with a PNG frame or a frame file, and the place of a photo in the
// wizard's preview.

#include <QRectF>
#include <QSize>

#include <cstdint>

class TBatchFit
{
public:
    // The scale of a w x h photo under a PNG frame into BW x BH: the side
    // whose ratio to the box is strictly larger limits it, else the height.
    static double PngScale(int32_t w, int32_t h, int32_t BW, int32_t BH);
    // The same for a frame that adds AddedWidth x AddedHeight to the photo.
    static double FrameScale(int32_t w, int32_t h, int32_t BW, int32_t BH, int32_t AddedWidth,
                             int32_t AddedHeight);
    // Trunc(Side x s), the product formed in extended precision.
    static int32_t ScaledSide(int32_t Side, double s);

    // The size of the output of a w x h photo under a PNG frame into
    // BW x BH; empty when the photo gives no output.
    static QSize PngOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH);
    // The output size of a w x h photo in a frame that adds AddedWidth x
    // AddedHeight, fitted into BW x BH; empty when the photo gives no output.
    static QSize MakerOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH, int32_t AddedWidth,
                                 int32_t AddedHeight);

    // Where a w x h photo is shown in a preview box of bw x bh: fitted whole,
    // the drawn size and offsets truncated. Empty for a photo without pixels.
    static QRectF PreviewRect(int32_t w, int32_t h, int32_t bw, int32_t bh);
};
