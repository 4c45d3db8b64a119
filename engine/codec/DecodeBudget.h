#pragma once

// What decoding may cost. Every decode reads from the picture's header what
// it will take (DecodeCost.h) and refuses, before a pixel is allocated, a
// picture that promises more than one picture's allowance; the pictures a
// frame file embeds share one budget for the whole file, charged as each is
// read. A small file therefore never makes the program ask for gigabytes,
// nor keeps it reading for long.

#include "DecodeCost.h"
#include "ImagingError.h"
#include "Limits.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

// The bytes a picture of Size takes once decoded in Format: at least 32 bits
// a pixel, which every decoded picture becomes. 0 for an invalid size.
int64_t DecodedBytes(const QSize& Size, QImage::Format Format);

// Raises EPictureTooLarge "The picture file X is too large: W x H pixels" when
// a picture of Size decoded in Format takes more than Bytes (by default what
// MaxPicturePixels take at 32 bits). FileName may be empty for pictures that
// come from memory.
void CheckPictureSize(const QString& FileName, const QSize& Size,
                      QImage::Format Format = QImage::Format_Invalid,
                      int64_t Bytes = MaxPicturePixels * 4);

// Raises EPictureDamaged "The picture file X is damaged: it holds a picture
// of W x H pixels" when a side of Cost has no pixels. Raises
// EPictureTooLarge when a side is longer than the decoder reads ("The
// picture file X is too large: W x H pixels, more than N a side"), when
// decoding would take more than one picture's allowance or
// MaxDecodePeakBytes ("The picture file X is too large: W x H pixels"), or
// read more scans than a JPEG may have ("The picture file X has too many
// scans to be read: N").
void CheckPictureSize(const QString& FileName, const TDecodeCost& Cost);

// Before Qt's reader reads a picture of Cost: raises EPictureTooLarge "The
// picture file X has too many segments to be read: N" past MaxJpegSegments.
void CheckSegments(const QString& FileName, const TDecodeCost& Cost);

// The budget of one file whose pictures are decoded one after another.
class TDecodeBudget
{
public:
    // Bytes for the pictures of FileName. StopRequested, when given, is asked
    // before every picture; true gives the decode up with EDecodeStopped.
    TDecodeBudget(QString FileName, int64_t Bytes, std::function<bool()> StopRequested = {});

    // Before a picture is decoded: takes the bytes of a picture of Size in
    // Format from what remains, or raises EPictureTooLarge "The frame file X
    // is too large: its pictures need more than N MB" when they do not fit.
    // A size the header did not give is charged after decoding (Decoded).
    void Charge(const QSize& Size, QImage::Format Format);
    // The same without raising: false, and nothing taken, when they do not
    // fit. A stop request is not asked.
    bool TryCharge(const QSize& Size, QImage::Format Format);
    // The same for a picture of Cost: its decode's peak is taken.
    void Charge(const TDecodeCost& Cost);
    // After a picture whose size was not known beforehand was decoded.
    void Decoded(const QImage& Picture);
    // Raises EDecodeStopped when a stop was requested.
    void CheckStop() const;

    // Raises EPictureTooLarge "The frame file X is too large: its pictures
    // need more than N MB".
    [[noreturn]] void RaiseTooLarge() const;

    const QString& FileName() const { return m_fileName; }
    int64_t Remaining() const { return m_remaining; }

private:
    void Take(int64_t Bytes);

    QString m_fileName;
    int64_t m_bytes;
    int64_t m_remaining;
    std::function<bool()> m_stopRequested;
};
