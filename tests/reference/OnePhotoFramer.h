#pragma once

// The batch framing wizard's work for one photo at a time, the plain way: the
// photo decoded, the frame loaded anew, the output drawn in one piece. The
// tests and the benchmarks compare the batch run, which frames many photos
// at once sharing the frame, with it.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

class TFrameMakerBase;

class TOnePhotoFramer
{
public:
    // The framed output of Photo, 32-bit ARGB; pixels neither the photo nor
    // the frame covers stay transparent black. An empty result means the
    // photo gives no output (it has no pixels, or the box leaves none).
    static QImage FrameWithPng(const QImage& Photo, const QImage& PngFrame, int32_t BW, int32_t BH);
    // Maker has its frame file loaded; it gets the output size and renders.
    static QImage FrameWithMaker(const QImage& Photo, TFrameMakerBase& Maker, int32_t BW,
                                 int32_t BH);

    // The photo file decoded; raises what decoding raises, and EPhotoSkipped
    // for a photo that does not exist, may not be read, is damaged or does
    // not decode.
    static QImage ReadPhoto(const QString& Photo);

    // The whole output of one photo file: the photo decoded, framed with the
    // PNG picture or the frame file FrameFile (both loaded anew) and fitted
    // into Box. Raises the frame's errors (LoadFrame, CheckPngFrame), and
    // EPhotoSkipped for a photo that gets no output.
    static QImage FramePhoto(const QString& Photo, const QString& FrameFile, bool IsPngFrame,
                             QSize Box);

    // Writes Output as JPEG of quality 100, whatever the name's extension.
    // False when nothing was written; an old file then stays as it was.
    static bool WriteJpeg(const QImage& Output, const QString& FileName);
};
