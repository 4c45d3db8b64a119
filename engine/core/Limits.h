#pragma once

// Every limit of the engine, each in one place: how much a picture, a decode,
// a file's bytes and a save may take, and the limits of the formats it reads
// and writes. The assertions below say how they relate, so that a change to
// one that breaks another fails to build.

#include <cstdint>

// ---------------------------------------------------------------------------
// Pictures and bitmaps

// The largest bitmap the layer makes: 2^28 pixels (1 GB at 32 bits).
constexpr int64_t MaxBitmapPixels = int64_t(1) << 28;

// The most pixels one picture may have: 2^27 (512 MB at 32 bits), room for
// the 100-megapixel photos of the largest cameras. Pictures whose decoder
// gives wider pixels (16 bits a channel) may take no more bytes than that.
constexpr int64_t MaxPicturePixels = int64_t(1) << 27;

// The most one picture's decode may hold at once, its pixels and the
// decoder's working memory together (DecodeCost.h): 1 GB, so that the
// largest picture still opens while its decoder keeps its coefficients.
constexpr int64_t MaxDecodePeakBytes = int64_t(1) << 30;

// The largest picture a reader may allocate, in MB: the backstop for
// pictures whose header gives no size.
constexpr int ReaderAllocationLimitMB = 512;

// From this many bytes on, NewPresentBitmap maps the pixels itself; smaller
// bitmaps are Qt's own.
constexpr int64_t PresentBitmapBytes = int64_t(4) << 20;

// The largest picture the fast decoders take: 64 megapixels, under the
// allowance for one picture, so nothing the fast path takes would be
// refused.
constexpr int64_t FastDecodeMaxPixels = int64_t(1) << 26;

// The most the pictures of one frame file may take decoded, in bytes.
constexpr int64_t FrameFileBudget = int64_t(256) << 20;

// The most the photos that a batch run frames at the same time may hold at
// their peaks, in bytes (TMemoryGate): eight 12-megapixel photos framed
// with a PNG frame of their own size, seven where they are reduced into a
// frame file's opening, with the process's own memory beside them staying
// within about 720 MB.
constexpr int64_t BatchPhotosBudget = int64_t(600) << 20;

// ---------------------------------------------------------------------------
// Reading headers and files

// A JPEG whose markers would take more than this to walk is not read whole
// (no picture within one picture's allowance comes near it); its bytes are
// held only while they are walked, before anything is decoded.
constexpr int64_t MaxJpegWalkBytes = int64_t(512) << 20;

// The largest JPEG or PNG file whose bytes are held while it is decoded:
// what the largest picture the fast decoders take holds at 32 bits; larger
// files are read by Qt's readers from the file. This is not the walk's cap
// above: those bytes go before the decode begins, while these stay beside
// the decoded picture, so they are held to less.
constexpr int64_t MaxHeldFileBytes = FastDecodeMaxPixels * 4;

// The most entries of a directory or chunks of a stream that are looked at;
// beyond them a header is taken as unreadable.
constexpr int MaxHeaderEntries = 4096;

// ---------------------------------------------------------------------------
// JPEG

// The most scans a JPEG may have, and the most blocks they may cover
// together: each scan is a pass over its blocks whether it carries data or
// not, so a small file of many scans could keep the decoder busy for
// minutes. libjpeg-turbo's own tools cap the scans for the same reason. A
// progressive JPEG of the usual kinds has about ten scans and covers each
// block of each colour a few times; the blocks allow 32 passes over the
// three colours of the largest picture.
constexpr int MaxJpegScans = 500;
constexpr int64_t MaxJpegScanBlocks = 32 * 3 * (MaxPicturePixels / 64);

// The most segments a JPEG may have for Qt's reader: it keeps its comments
// and application segments in a list that it walks from the start for each
// new one, so a small file of empty segments would hold it for minutes
// (10,000 take it a tenth of a second). A camera's photo has a few dozen,
// and a few hundred where large metadata is split over many. The fast
// decoder skips them at no cost and is not held to this.
constexpr int MaxJpegSegments = 10000;

// libjpeg's own limits: more components or larger sampling factors are
// refused before anything is allocated.
constexpr int MaxJpegComponents = 10;
constexpr int MaxJpegSampling = 4;

// The most rows or columns a JPEG holds (libjpeg's limit; the frame header
// itself would take 65535).
constexpr int MaxJpegSide = 65500;

// The restart interval is a 16-bit count of MCUs.
constexpr int64_t MaxJpegRestartInterval = 0xFFFF;

// ---------------------------------------------------------------------------
// Threads

// The most threads of the work pool that write the outputs of a batch run.
constexpr int MaxPoolWriters = 4;

// ---------------------------------------------------------------------------
// Saving files

// The room beyond a file's new content that a file system copying on write
// must have free before the file is overwritten: its own metadata is written
// anew too.
constexpr uint64_t CopyOnWriteMarginBytes = uint64_t(64) << 20;

// ---------------------------------------------------------------------------
// How they relate

// Any picture a decode may make is a bitmap the layer may make, and fits in
// what one decode may hold.
static_assert(MaxPicturePixels <= MaxBitmapPixels);
static_assert(MaxPicturePixels * 4 <= MaxDecodePeakBytes);
// The readers' backstop is one picture's allowance.
static_assert((int64_t(ReaderAllocationLimitMB) << 20) == MaxPicturePixels * 4);
// A frame file's pictures together may take no more than one picture may.
static_assert(FrameFileBudget <= MaxPicturePixels * 4);
// Whatever the fast decoders take, the readers' size check would pass.
static_assert(FastDecodeMaxPixels <= MaxPicturePixels);
// A file held while it is decoded would also be walked whole.
static_assert(MaxHeldFileBytes <= MaxJpegWalkBytes);
// A JPEG's frame header gives its sides in 16 bits.
static_assert(MaxJpegSide <= 0xFFFF);
