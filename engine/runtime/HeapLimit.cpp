#include "HeapLimit.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksOffTheHeap()
{
#if defined(__GLIBC__)
    static std::once_flag fixed;
    // A threshold glibc does not take leaves its own in place, which is no
    // worse than before.
    std::call_once(fixed, [] { (void)::mallopt(M_MMAP_THRESHOLD, int(HeapLimitBytes)); });
#endif
}
