#pragma once

// Pictures encoded by MIME type into devices and memory: JPEG of the common
// kinds through the program's own encoder (FastEncode.h), everything else
// through Qt's writers.

#include <QByteArray>
#include <QImage>

#include <functional>

class QIODevice;

// The Qt format name of the encoder for a MIME type ("image/jpeg",
// "image/png"); where several match, the last one wins. Empty when none.
QByteArray FindEncoderForMimeType(const QByteArray& mimeType);

// Encodes Image into Device with the encoder of MimeType; Quality -1 means
// no quality parameter. False when there is no encoder or it fails, and for
// a JPEG of a picture that JPEG cannot hold, before anything is written.
bool EncodeImage(const QImage& image, QIODevice* device, const QByteArray& mimeType,
                 int quality = -1);
// The same into memory; empty when it fails. Rows, when given, makes the
// rows of an image that is still being drawn just before they are encoded
// (TRowsBeforeEncoding, FastEncode.h); every row is made before this
// returns, unless Rows raises, and then this raises.
QByteArray EncodeImageBytes(const QImage& image, const QByteArray& mimeType, int quality = -1,
                            const std::function<void(int Top, int End)>& rows = {});
