#pragma once

// The imaging layer, for the controls and the program: bitmaps, decoding,
// encoders, rotate/flip, drawing with source rectangles, the rectangle
// helpers and whole-file saves, gathered from the engine's rooms. Code inside
// the engine includes the room headers it uses instead.

#include "AtomicWrite.h"
#include "Bitmaps.h"
#include "GPRect.h"
#include "ImagingError.h"
#include "JpegSide.h"
#include "PictureDecoder.h"
#include "PictureDrawing.h"
#include "PictureEncoder.h"
#include "RotateFlip.h"
