#pragma once

// What a batch run reads and what it refuses: the frame loaded, the photo
// opened and decoded, and the checks that skip a photo, each with the few
// words that say why.

#include "BatchComposer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class TFrameMakerBase;
class TPictureFile;
struct TDecodeCost;

// Raised for a photo that a run skips: the message says why, in a few words.
class EPhotoSkipped : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TBatchChecks
{
public:
    // The frame file loaded into the generator of its type. Every error
    // names the file: EFOpenError when it cannot be opened or its type has
    // no generator, EPictureTooLarge when its pictures are over the decode
    // budget, EFOpenError "Cannot read the frame file" for the rest.
    static std::unique_ptr<TFrameMakerBase> LoadFrame(const QString& FrameFile);
    // Raises EImagingError naming FileName when the PNG frame did not decode.
    static void CheckPngFrame(const QImage& PngFrame, const QString& FileName);

    // Raise EPhotoSkipped: for a photo that did not decode; for bands that
    // cannot frame a w x h photo in the box BW x BH (they add a negative
    // size, or they leave the photo no room on the side that limits its
    // scale; an output may exceed the box on the other side, where the frame
    // adds relatively more), or whose output would be larger than JPEG
    // holds, before the frame is rendered; for an output size larger than
    // JPEG holds; for an output without pixels or larger than JPEG holds.
    static void CheckPhoto(const QImage& Photo);
    static void CheckBands(const TBatchComposer::TBands& Bands, QSize Photo, int32_t BW,
                           int32_t BH);
    static void CheckOutputSize(QSize Output);
    static QImage CheckedOutput(QImage Output);

    // A photo file opened once: EPhotoSkipped for one that does not exist
    // or may not be read, then the photo decoded, Charge told what that
    // takes before it begins (TPictureFile::Decode); raises what decoding
    // raises, and EPhotoSkipped for a photo that is damaged
    // (TPictureFile::Damaged) or does not decode.
    static void CheckOpened(const TPictureFile& File);
    static QImage ReadPhoto(TPictureFile& File,
                            const std::function<void(const TDecodeCost&)>& Charge = {});
};
