/*
 * Frames a single photo from start to finish. FramePhoto reads the photo, then takes one of two
 * paths. A PNG frame is decoded, checked and drawn stretched over the photo. A frame file is
 * loaded into a maker whose bands are checked, and the photo is drawn into the hole of the frame
 * the maker renders. Both paths get the output size from TBatchFit and pass the image through
 * TBatchChecks::CheckedOutput. WriteJpeg encodes and stores the result, and each call loads the
 * frame again rather than keeping it.
 */
#include "OnePhotoFramer.h"

#include "BatchChecks.h"
#include "BatchComposer.h"
#include "BatchFit.h"
#include "BatchOutput.h"
#include "FrameMaker.h"
#include "MyGdiPlus.h"
#include "PictureFile.h"

#include <memory>

QImage TOnePhotoFramer::FrameWithPng(const QImage& Photo, const QImage& PngFrame, int32_t BW,
                                     int32_t BH)
{
    const QSize size = TBatchFit::PngOutputSize(Photo.width(), Photo.height(), BW, BH);
    // A box or photo that leaves no pixels gives a null image, which CheckedOutput then has to
    // judge.
    if (size.isEmpty())
        return QImage();
    QImage output = NewBitmap(size.width(), size.height());
    const QRectF whole(0, 0, size.width(), size.height());
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    // The photo goes down first and the PNG goes over it, both stretched to the whole output, so
    // the PNG's transparent parts let the photo show through.
    DrawBitmap(painter, Photo, whole, QRect(0, 0, Photo.width(), Photo.height()));
    DrawBitmap(painter, PngFrame, whole, QRect(0, 0, PngFrame.width(), PngFrame.height()));
    return output;
}

QImage TOnePhotoFramer::FrameWithMaker(const QImage& Photo, TFrameMakerBase& Maker, int32_t BW,
                                       int32_t BH)
{
    const QSize size = TBatchFit::MakerOutputSize(Photo.width(), Photo.height(), BW, BH,
                                                  Maker.GetAddedWidth(), Maker.GetAddedHeight());
    if (size.isEmpty())
        return QImage();
    const TBatchComposer::TRenderedFrame frame = TBatchComposer::RenderFrame(Maker, size);
    const int32_t W = size.width();
    const int32_t H = size.height();
    QImage output = NewBitmap(W, H);
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    // The photo fills only the hole inside the bands. For example, W 1200, AddedWidth 200 and
    // LeftBand 80 put it across x 80 to 1080.
    DrawBitmap(painter, Photo,
               QRectF(frame.LeftBand, frame.TopBand, double(W) - frame.AddedWidth,
                      double(H) - frame.AddedHeight),
               QRect(0, 0, Photo.width(), Photo.height()));
    // The rendered frame has the output's size, so it is drawn one to one over the photo.
    DrawBitmap(painter, frame.Picture, QRectF(0, 0, W, H), QRect(0, 0, W, H));
    return output;
}

QImage TOnePhotoFramer::ReadPhoto(const QString& Photo)
{
    TPictureFile file(Photo);
    TBatchChecks::CheckOpened(file);
    return TBatchChecks::ReadPhoto(file);
}

QImage TOnePhotoFramer::FramePhoto(const QString& Photo, const QString& FrameFile, bool IsPngFrame,
                                   QSize Box)
{
    const QImage photo = ReadPhoto(Photo);
    if (IsPngFrame) {
        const QImage frame = DecodeImageFile(FrameFile);
        TBatchChecks::CheckPngFrame(frame, FrameFile);
        return TBatchChecks::CheckedOutput(FrameWithPng(photo, frame, Box.width(), Box.height()));
    }
    const std::unique_ptr<TFrameMakerBase> maker = TBatchChecks::LoadFrame(FrameFile);
    // Bands are checked against the photo and the box before any rendering.
    TBatchChecks::CheckBands(TBatchComposer::BandsOf(*maker), photo.size(), Box.width(),
                             Box.height());
    return TBatchChecks::CheckedOutput(FrameWithMaker(photo, *maker, Box.width(), Box.height()));
}

bool TOnePhotoFramer::WriteJpeg(const QImage& Output, const QString& FileName)
{
    return TBatchOutput::WriteJpegBytes(TBatchOutput::EncodeJpeg(Output), FileName);
}
