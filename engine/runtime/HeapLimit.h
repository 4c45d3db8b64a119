#pragma once

// Keeps the C library's allocator from hoarding large blocks freed on many
// threads. glibc serves a block of at least its mmap threshold with a mapping
// of its own, given back when the block is freed; but each such block freed
// raises the threshold (up to 32 MB on 64-bit systems), and from then on
// pictures of tens of megabytes (Qt's reductions and copies of a photo) come
// from the heap of the thread that asked. Their freed room stays in that
// thread's heap, where a photo framed on another thread cannot use it, so
// with many threads the memory of a long run grows with the number of
// photos. A fixed threshold keeps every block of HeapLimitBytes or more in a
// mapping of its own, so what is freed goes back to the system at once.
// Blocks of a few megabytes (a photo file's bytes, an encoded output) stay
// on the heap, where the next photo of the same thread takes them again
// without the kernel clearing fresh pages: a threshold of one megabyte kept
// the memory as flat, but made a run a tenth slower.

#include <cstddef>

constexpr size_t HeapLimitBytes = size_t(16) << 20;

// Fixes the threshold at HeapLimitBytes for the rest of the process; the
// first call does it, later ones nothing. Where the C library is not glibc
// it does nothing at all.
void KeepLargeBlocksOffTheHeap();
