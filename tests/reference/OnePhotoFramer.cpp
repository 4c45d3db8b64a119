#include "OnePhotoFramer.h"

#include "BatchFramer.h"
#include "FrameMaker.h"
#include "MyGdiPlus.h"
#include "PictureFile.h"

#include <memory>

QImage TOnePhotoFramer::FrameWithPng(const QImage& Photo, const QImage& PngFrame, int32_t BW,
                                     int32_t BH)
{
    const QSize size = TBatchFramer::PngOutputSize(Photo.width(), Photo.height(), BW, BH);
    if (size.isEmpty())
        return QImage();
    QImage output = NewBitmap(size.width(), size.height());
    const QRectF whole(0, 0, size.width(), size.height());
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, Photo, whole, QRect(0, 0, Photo.width(), Photo.height()));
    DrawBitmap(painter, PngFrame, whole, QRect(0, 0, PngFrame.width(), PngFrame.height()));
    return output;
}

QImage TOnePhotoFramer::FrameWithMaker(const QImage& Photo, TFrameMakerBase& Maker, int32_t BW,
                                       int32_t BH)
{
    const QSize size = TBatchFramer::MakerOutputSize(Photo.width(), Photo.height(), BW, BH,
                                                     Maker.GetAddedWidth(), Maker.GetAddedHeight());
    if (size.isEmpty())
        return QImage();
    const TBatchFramer::TRenderedFrame frame = TBatchFramer::RenderFrame(Maker, size);
    const int32_t W = size.width();
    const int32_t H = size.height();
    QImage output = NewBitmap(W, H);
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, Photo,
               QRectF(frame.LeftBand, frame.TopBand, double(W) - frame.AddedWidth,
                      double(H) - frame.AddedHeight),
               QRect(0, 0, Photo.width(), Photo.height()));
    DrawBitmap(painter, frame.Picture, QRectF(0, 0, W, H), QRect(0, 0, W, H));
    return output;
}

QImage TOnePhotoFramer::ReadPhoto(const QString& Photo)
{
    TPictureFile file(Photo);
    TBatchFramer::CheckOpened(file);
    return TBatchFramer::ReadPhoto(file);
}

QImage TOnePhotoFramer::FramePhoto(const QString& Photo, const QString& FrameFile, bool IsPngFrame,
                                   QSize Box)
{
    const QImage photo = ReadPhoto(Photo);
    if (IsPngFrame) {
        const QImage frame = DecodeImageFile(FrameFile);
        TBatchFramer::CheckPngFrame(frame, FrameFile);
        return TBatchFramer::CheckedOutput(FrameWithPng(photo, frame, Box.width(), Box.height()));
    }
    const std::unique_ptr<TFrameMakerBase> maker = TBatchFramer::LoadFrame(FrameFile);
    TBatchFramer::CheckBands(TBatchFramer::BandsOf(*maker), photo.size(), Box.width(),
                             Box.height());
    return TBatchFramer::CheckedOutput(FrameWithMaker(photo, *maker, Box.width(), Box.height()));
}

bool TOnePhotoFramer::WriteJpeg(const QImage& Output, const QString& FileName)
{
    return TBatchFramer::WriteJpegBytes(TBatchFramer::EncodeJpeg(Output), FileName);
}
