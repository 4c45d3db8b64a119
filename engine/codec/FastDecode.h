#pragma once

// JPEG and PNG files decoded straight into 32-bit bitmaps through
// libjpeg-turbo's TurboJPEG interface and libspng, giving exactly the pixels
// and the resolution that Qt's readers give (TurboJPEG is the same
// libjpeg-turbo with the same accurate inverse DCT and smooth upsampling;
// libspng is lossless), without their row conversions and copies.
//
// Only the kinds whose result is known to match are taken: baseline,
// extended and progressive JPEG in grey or colour without a colour profile
// or comments; 8-bit PNG without transparency chunks beside a palette, gamma,
// colour profile or text (palette pictures are coloured through a table made
// as Qt's reader makes it, so that indices past the palette come out alike).
// Everything else, a picture over
// FastDecodeMaxPixels (its size read from the header before anything is
// allocated) and any decoder error or warning give no result, and the caller
// reads the file with Qt's readers instead.

#include "JpegMarkers.h"
#include "Limits.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

// Format_RGB32 for pictures without alpha, Format_ARGB32 with alpha, as
// NormalizeDecoded gives; nothing when the bytes are not one of the kinds
// above.
// Markers, when given, are what walking all of a JPEG's Bytes gave
// (ReadJpegMarkers), so that they are not walked again.
std::optional<QImage> FastDecodeBytes(const QByteArray& Bytes,
                                      const TJpegMarkers* Markers = nullptr);
