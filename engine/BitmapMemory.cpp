#include "BitmapMemory.h"

#include "PixelPass.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>
#include <string>

namespace {

bool IsPowerOfTwo(size_t n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

size_t RoundUp(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

// The kernel's huge page for anonymous memory, where a mapping may ask for
// it (transparent huge pages not switched off); 0 elsewhere.
size_t HugePageSize(size_t page)
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(enabled, modes) || modes.find("[never]") != std::string::npos)
        return 0;
    std::ifstream size("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    size_t huge = 0;
    if (!(size >> huge) || !IsPowerOfTwo(huge) || huge <= page)
        return 0;
    return huge;
}

// A mapping of our own.
struct TMapping
{
    void* Start = nullptr;
    size_t Length = 0;
    // On huge pages where they can be had.
    bool Huge = false;
};

void Unmap(const TMapping& mapping)
{
    ::munmap(mapping.Start, mapping.Length);
}

// Length bytes mapped fresh, starting on a multiple of Alignment (a power of
// two, 0 for none) and asking for huge pages there; nothing when the system
// has no memory for it.
std::optional<TMapping> Map(size_t length, size_t alignment)
{
    const int protection = PROT_READ | PROT_WRITE;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (alignment > 0) {
        // One alignment more than needed, then what lies before the aligned
        // start and after its end is given back.
        const size_t span = length + alignment;
        void* mapped = ::mmap(nullptr, span, protection, flags, -1, 0);
        if (mapped != MAP_FAILED) {
            const auto begin = reinterpret_cast<uintptr_t>(mapped);
            const uintptr_t start = RoundUp(begin, alignment);
            const uintptr_t end = start + length;
            if (start > begin)
                ::munmap(mapped, start - begin);
            if (begin + span > end)
                ::munmap(reinterpret_cast<void*>(end), begin + span - end);
            // A kernel that will not keeps small pages: nothing else changes.
            const bool huge =
                ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE) == 0;
            return TMapping{reinterpret_cast<void*>(start), length, huge};
        }
    }
    void* mapped = ::mmap(nullptr, length, protection, flags, -1, 0);
    if (mapped == MAP_FAILED)
        return std::nullopt;
    return TMapping{mapped, length, false};
}

// The cleanup of a bitmap's pixels, with the last copy of the bitmap.
void Release(void* info)
{
    auto* mapping = static_cast<TMapping*>(info);
    Unmap(*mapping);
    delete mapping;
}

// Makes the pages of [Begin, End) present; a kernel that cannot do that in
// one call (or a range that does not start on one of its pages) gets a
// write of zero on each page.
void MakePresent(uchar* begin, uchar* end, size_t page)
{
#ifdef MADV_POPULATE_WRITE
    if (::madvise(begin, size_t(end - begin), MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (volatile uchar* p = begin; p < end; p += page)
        *p = 0;
}

} // namespace

const TPageSizes& SystemPageSizes()
{
    static const TPageSizes sizes = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        TPageSizes system;
        system.Page = page > 0 && IsPowerOfTwo(size_t(page)) ? size_t(page) : 4096;
        system.Huge = HugePageSize(system.Page);
        return system;
    }();
    return sizes;
}

QImage NewPresentBitmap(int width, int height, QImage::Format format, TNewPixels pixels,
                        const TPageSizes& pages)
{
    const qsizetype stride = qsizetype(width) * 4;
    const int64_t bytes = int64_t(stride) * height;
    if (width <= 0 || height <= 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32 ||
        bytes < PresentBitmapBytes) {
        QImage image(width, height, format);
        if (!image.isNull() && pixels == TNewPixels::Cleared)
            image.fill(0);
        return image;
    }
    const size_t page = IsPowerOfTwo(pages.Page) ? pages.Page : 4096;
    const size_t length = RoundUp(size_t(bytes), page);
    // Huge pages where a whole one fits; the end past the last one stays on
    // small pages.
    const size_t huge = pages.Huge % page == 0 && IsPowerOfTwo(pages.Huge) && length >= pages.Huge
                            ? pages.Huge
                            : 0;
    const std::optional<TMapping> mapping = Map(length, huge);
    if (!mapping)
        return QImage();
    auto* info = new (std::nothrow) TMapping(*mapping);
    if (!info) {
        Unmap(*mapping);
        return QImage();
    }
    auto* const first = static_cast<uchar*>(info->Start);
    // The bytes QImage::fill(0) leaves in this format: RGB32 keeps its
    // opaque filler byte; fresh pages read as zero once present.
    QImage one(1, 1, format);
    one.fill(0);
    const uint32_t filler = *reinterpret_cast<const uint32_t*>(one.constBits());
    const bool fill = pixels == TNewPixels::Cleared && filler != 0;
    // Huge pages come a few at a time as they are first written, each fault
    // holding only its own mapping; small ones are made present up front.
    const bool populate = !info->Huge;
    try {
        if (fill || populate)
            ForRowBands(height, int64_t(width) * height, [&](int top, int end) {
                if (fill) {
                    std::fill(reinterpret_cast<uint32_t*>(first + qsizetype(top) * stride),
                              reinterpret_cast<uint32_t*>(first + qsizetype(end) * stride), filler);
                    return;
                }
                // Each band from the page its first row lies on; the pages a
                // band shares with the one before are made present twice,
                // which is harmless.
                uchar* const from =
                    first + (qsizetype(top) * stride) / qsizetype(page) * qsizetype(page);
                MakePresent(from, first + qsizetype(end) * stride, page);
            });
    } catch (...) {
        Release(info);
        return QImage();
    }
    QImage image(first, width, height, stride, format, Release, info);
    if (image.isNull())
        Release(info);
    return image;
}
