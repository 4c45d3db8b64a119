/*
 * Turns failures to read a frame or a photo, and sizes that cannot be framed or saved, into
 * exceptions. A frame's problems become EFOpenError or EPictureTooLarge naming the file, and a
 * photo's become EPhotoSkipped with a short reason. ReadPhoto ends with CheckPhoto, and CheckBands
 * and CheckedOutput both end with CheckOutputSize.
 */
#include "BatchChecks.h"

#include "BatchFit.h"
#include "DecodeBudget.h"
#include "FrameMaker.h"
#include "MyGdiPlus.h"
#include "PictureFile.h"
#include "UniFuncs.h"

#include <cerrno>

std::unique_ptr<TFrameMakerBase> TBatchChecks::LoadFrame(const QString& FrameFile)
{
    try {
        // The output size follows from the frame's bands, for every photo.
        return LoadKnownFrameMaker(FrameFile, 0, 0);
    } catch (const EFOpenError&) {
        throw;
    } catch (const EPictureTooLarge&) {
        // The decode budget's own message names the file and says why.
        throw;
    } catch (const std::exception&) {
        throw EFOpenError(FileMessage("Cannot read the frame file %1", FrameFile));
    }
}

void TBatchChecks::CheckPngFrame(const QImage& PngFrame, const QString& FileName)
{
    if (PngFrame.isNull())
        throw UnreadablePicture(FileName);
}

void TBatchChecks::CheckPhoto(const QImage& Photo)
{
    if (Photo.isNull())
        throw EPhotoSkipped("the photo cannot be read");
}

void TBatchChecks::CheckOpened(const TPictureFile& File)
{
    // The errno values cover a missing file or a missing folder on its path, then a denied read;
    // any other error gets the general reason.
    switch (File.OpenError()) {
    case 0:
        return;
    case ENOENT:
    case ENOTDIR:
        throw EPhotoSkipped("the photo does not exist");
    case EACCES:
    case EPERM:
        throw EPhotoSkipped("the photo may not be read");
    default:
        throw EPhotoSkipped("the photo cannot be read");
    }
}

QImage TBatchChecks::ReadPhoto(TPictureFile& File,
                               const std::function<void(const TDecodeCost&)>& Charge)
{
    QImage photo = File.Decode(Charge);
    // The decoders make up the part of the picture that is missing.
    if (File.Damaged())
        throw EPhotoSkipped("the photo is damaged");
    CheckPhoto(photo);
    return photo;
}

void TBatchChecks::CheckBands(const TBatchComposer::TBands& Bands, QSize Photo, int32_t BW,
                              int32_t BH)
{
    // Bands of negative width would place the photo outside the frame's
    // opening.
    if (Bands.AddedWidth < 0 || Bands.AddedHeight < 0)
        throw EPhotoSkipped("band width out of range");
    if (Photo.width() <= 0 || Photo.height() <= 0 || BW <= 0 || BH <= 0)
        return;
    // For a 1000 x 500 photo into 800 x 600 the width limits the scale, so bands that add 800 or
    // more to the width give a scale of 0 or less.
    if (TBatchFit::FrameScale(Photo.width(), Photo.height(), BW, BH, Bands.AddedWidth,
                              Bands.AddedHeight) <= 0)
        throw EPhotoSkipped("the frame leaves no room in the box");
    CheckOutputSize(TBatchFit::MakerOutputSize(Photo.width(), Photo.height(), BW, BH,
                                               Bands.AddedWidth, Bands.AddedHeight));
}

void TBatchChecks::CheckOutputSize(QSize Output)
{
    if (!JpegHolds(Output))
        throw EPhotoSkipped(QStringLiteral("the output of %1 x %2 pixels is too large for JPEG")
                                .arg(Output.width())
                                .arg(Output.height())
                                .toStdString());
}

QImage TBatchChecks::CheckedOutput(QImage Output)
{
    if (Output.isNull())
        throw EPhotoSkipped("the output would have no pixels");
    CheckOutputSize(Output.size());
    return Output;
}
