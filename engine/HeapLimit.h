#pragma once

// Keeps the C library's allocator from hoarding large blocks freed on many
// threads. glibc serves a block of at least its mmap threshold with a mapping
// of its own, given back when the block is freed; but each such block freed
// raises the threshold (up to 32 MB on 64-bit systems), and from then on
// blocks of a few megabytes (a photo file's bytes, an encoded output, Qt's
// own copies of a picture) come from the heap of the thread that asked.
// Their freed room stays in that thread's heap, where a photo framed on
// another thread cannot use it, so with many threads the memory of a long
// run grows with the number of photos. A fixed threshold keeps every block
// of HeapLimitBytes or more in a mapping of its own, so what is freed goes
// back to the system at once.

#include <cstddef>

constexpr size_t HeapLimitBytes = size_t(1) << 20;

// Fixes the threshold at HeapLimitBytes for the rest of the process; the
// first call does it, later ones nothing. Where the C library is not glibc
// it does nothing at all.
void KeepLargeBlocksOffTheHeap();
