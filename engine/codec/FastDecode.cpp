/*
 * Decodes the plainest JPEG and PNG files straight into 32-bit bitmaps with libjpeg-turbo and
 * libspng, and returns an empty optional for every picture it does not take. FastDecodeBytes
 * refuses oversized input, sniffs the format and hands the bytes to DecodeJpeg or DecodePng. Each
 * decoder reads the header first and declines sizes past FastDecodeMaxPixels and anything outside
 * its plain cases. It then allocates the bitmap and fills it in place, while unique_ptr deleters
 * free the library handles on every return.
 */
#include "FastDecode.h"

#include "BitmapMemory.h"
#include "DecodeBudget.h"
#include "JpegMarkers.h"
#include "PictureFormat.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool TooLarge(int64_t w, int64_t h)
{
    // The product is taken in 64 bits, and a side of 0 or less is refused along with an oversized
    // picture.
    return w <= 0 || h <= 0 || w * h > FastDecodeMaxPixels;
}

// ---------------------------------------------------------------------------
// JPEG

struct TTurboJpegFree
{
    void operator()(void* handle) const { tjDestroy(handle); }
};

std::optional<QImage> DecodeJpeg(const QByteArray& bytes, const TJpegMarkers* walked)
{
    auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Markers the caller has already walked are reused, so the same bytes are not walked twice.
    const TJpegMarkers markers = walked ? *walked : ReadJpegMarkers(data, size_t(bytes.size()));
    if (!markers.PlainForFastDecode)
        return std::nullopt;
    const std::unique_ptr<void, TTurboJpegFree> handle(tjInitDecompress());
    if (!handle)
        return std::nullopt;
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &w, &h, &subsampling, &colorspace) != 0)
        return std::nullopt;
    // Only YCbCr, grey and RGB files are taken, so CMYK and YCCK files are declined before any
    // pixels are allocated.
    if (TooLarge(w, h) ||
        (colorspace != TJCS_YCbCr && colorspace != TJCS_GRAY && colorspace != TJCS_RGB))
        return std::nullopt;
    QImage image = NewPresentBitmap(w, h, QImage::Format_RGB32, TNewPixels::Overwritten);
    if (image.isNull())
        return std::nullopt;
    // With TJFLAG_STOPONWARNING, a warning such as one for data that ends early makes
    // tjDecompress2 fail, and the picture is declined.
    const int flags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING;
    // TJPF_BGRX writes blue, green, red and a fourth byte for each pixel at the bitmap's own
    // stride; this is the byte order of a Format_RGB32 word on a little-endian machine.
    if (tjDecompress2(handle.get(), data, size, image.bits(), w, int(image.bytesPerLine()), h,
                      TJPF_BGRX, flags) != 0)
        return std::nullopt;
    // Unit 1 is dots per inch, so 72 dpi becomes int(7200 / 2.54) = 2834 dots per metre. Unit 2 is
    // dots per centimetre, multiplied by 100, and any other unit leaves the bitmap's default
    // resolution.
    if (markers.DensityUnit == 1) {
        image.setDotsPerMeterX(int(100. * markers.XDensity / 2.54));
        image.setDotsPerMeterY(int(100. * markers.YDensity / 2.54));
    } else if (markers.DensityUnit == 2) {
        image.setDotsPerMeterX(int(100. * markers.XDensity));
        image.setDotsPerMeterY(int(100. * markers.YDensity));
    }
    return image;
}

// ---------------------------------------------------------------------------
// PNG

struct TSpngFree
{
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// True when the chunk that Get asks for is absent.
template <class F> bool Absent(F Get)
{
    // Any other result, success or an error, counts as present, so a chunk that cannot be read
    // also declines the picture.
    return Get() == SPNG_ECHUNKAVAIL;
}

bool HasTextOrColour(spng_ctx* png)
{
    uint32_t count = 0;
    double gamma = 0;
    uint8_t intent = 0;
    spng_iccp iccp{};
    spng_chrm_int chrm{};
    spng_exif exif{};
    // A text, gAMA, sRGB, iCCP, cHRM or eXIf chunk declines the picture, because this decoder
    // neither keeps text nor applies colour information.
    return !Absent([&] { return spng_get_text(png, nullptr, &count); }) ||
           !Absent([&] { return spng_get_gama(png, &gamma); }) ||
           !Absent([&] { return spng_get_srgb(png, &intent); }) ||
           !Absent([&] { return spng_get_iccp(png, &iccp); }) ||
           !Absent([&] { return spng_get_chrm_int(png, &chrm); }) ||
           !Absent([&] { return spng_get_exif(png, &exif); });
}

// Bytes red, green, blue, alpha to the bitmap's blue, green, red, alpha. Kept
// out of line, where the compiler turns the loop into vector instructions.
[[gnu::noinline]] void RgbaToArgb(uchar* line, int w)
{
    auto* pixels = reinterpret_cast<uint32_t*>(line);
    for (int x = 0; x < w; ++x) {
        const uint32_t p = pixels[x];
        // Read as a little-endian word, the bytes R, G, B, A form 0xAABBGGRR; green and alpha
        // stay, and red and blue swap. Bytes 10, 20, 30, 255 give 0xFF1E140A, which becomes
        // 0xFF0A141E: red 10, green 20, blue 30 in Format_ARGB32.
        pixels[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

// The colours of a palette picture as Qt's reader gives them: the palette
// with the transparency chunk's alpha, and the first colour for every index
// past the palette, which the reader turns into index 0. Empty when there is
// no palette or the transparency chunk is longer than it.
std::vector<QRgb> PaletteColours(spng_ctx* png, bool& alpha)
{
    spng_plte plte{};
    spng_trns trns{};
    if (spng_get_plte(png, &plte) != 0)
        return {};
    if (spng_get_trns(png, &trns) != 0)
        trns.n_type3_entries = 0;
    if (plte.n_entries == 0 || trns.n_type3_entries > plte.n_entries)
        return {};
    // The table has 256 entries, so every byte index falls inside it, however short the palette.
    std::vector<QRgb> colours(256);
    alpha = false;
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
        const spng_plte_entry& e = plte.entries[i];
        // Entries past the transparency chunk's count are opaque, and so is every entry when there
        // is no such chunk.
        const int a = i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
        colours[i] = qRgba(e.red, e.green, e.blue, a);
        alpha = alpha || a != 255;
    }
    std::fill(colours.begin() + plte.n_entries, colours.end(), colours[0]);
    return colours;
}

void Colour(const uchar* indices, const std::vector<QRgb>& colours, uchar* line, int w)
{
    auto* pixels = reinterpret_cast<QRgb*>(line);
    for (int x = 0; x < w; ++x)
        pixels[x] = colours[indices[x]];
}

// The resolution a PNG gives, set on Image.
void SetResolution(spng_ctx* png, QImage& image)
{
    spng_phys phys{};
    if (spng_get_phys(png, &phys) == 0 && phys.unit_specifier == 1) {
        image.setDotsPerMeterX(int(phys.ppu_x));
        image.setDotsPerMeterY(int(phys.ppu_y));
    }
}

std::optional<QImage> DecodePng(const QByteArray& bytes)
{
    const std::unique_ptr<spng_ctx, TSpngFree> png(spng_ctx_new(0));
    if (!png || spng_set_png_buffer(png.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return std::nullopt;
    spng_ihdr header{};
    // Only 8-bit channels are taken, so palette indices and grey samples are one byte each.
    if (spng_get_ihdr(png.get(), &header) != 0 || header.bit_depth != 8 ||
        TooLarge(header.width, header.height))
        return std::nullopt;
    spng_trns trns{};
    const bool transparency = !Absent([&] { return spng_get_trns(png.get(), &trns); });
    bool alpha = false;
    std::vector<QRgb> colours;
    switch (header.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
    case SPNG_COLOR_TYPE_GRAYSCALE:
        // A colour-key transparency chunk on a grey or truecolour picture is declined rather than
        // turned into alpha.
        if (transparency)
            return std::nullopt;
        break;
    case SPNG_COLOR_TYPE_INDEXED:
        colours = PaletteColours(png.get(), alpha);
        if (colours.empty())
            return std::nullopt;
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        alpha = true;
        break;
    default:
        return std::nullopt;
    }
    if (HasTextOrColour(png.get()))
        return std::nullopt;
    const int w = int(header.width);
    const int h = int(header.height);
    QImage image = NewPresentBitmap(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                                    TNewPixels::Overwritten);
    // Both the whole-image decode and the row decode below write rows of exactly w * 4 bytes, so a
    // bitmap with padded rows is declined.
    if (image.isNull() || image.bytesPerLine() != qsizetype(w) * 4)
        return std::nullopt;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Palette pictures are decoded to their indices and coloured here.
    const bool indexed = !colours.empty();
    // Every other type, grey included, is expanded by libspng to four RGBA bytes a pixel and then
    // swapped in place.
    const int format = indexed ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;
    const int flags = indexed ? 0 : SPNG_DECODE_TRNS;
    const auto finish = [&](uchar* line, const uchar* decoded) {
        if (indexed)
            Colour(decoded, colours, line, w);
        else
            RgbaToArgb(line, w);
    };
    if (header.interlace_method == SPNG_INTERLACE_NONE) {
        // Row by row, each row finished while it is still in the cache.
        if (spng_decode_image(png.get(), nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE) != 0)
            return std::nullopt;
        // Only palette rows need a scratch row of w index bytes; RGBA rows are decoded straight
        // into the bitmap line.
        std::vector<uchar> row(indexed ? size_t(w) : 0);
        for (int y = 0; y < h; ++y) {
            uchar* const line = bits + y * stride;
            uchar* const target = indexed ? row.data() : line;
            const int result =
                spng_decode_row(png.get(), target, indexed ? row.size() : size_t(stride));
            // libspng answers the last row's decode with SPNG_EOI, which is accepted only at y ==
            // h - 1; any other nonzero result declines the picture.
            if (result != 0 && !(result == SPNG_EOI && y == h - 1))
                return std::nullopt;
            finish(line, target);
        }
    } else if (indexed) {
        // An interlaced palette picture is decoded whole into w x h index bytes, then coloured row
        // by row into the bitmap.
        std::vector<uchar> indices(size_t(w) * size_t(h));
        if (spng_decode_image(png.get(), indices.data(), indices.size(), format, flags) != 0)
            return std::nullopt;
        for (int y = 0; y < h; ++y)
            finish(bits + y * stride, indices.data() + size_t(y) * size_t(w));
    } else {
        if (spng_decode_image(png.get(), bits, size_t(image.sizeInBytes()), format, flags) != 0)
            return std::nullopt;
        // finish ignores its second argument for RGBA rows, which were already decoded in place.
        for (int y = 0; y < h; ++y)
            finish(bits + y * stride, nullptr);
    }
    // Chunks after the pixels (text) are known only now.
    if (HasTextOrColour(png.get()))
        return std::nullopt;
    SetResolution(png.get(), image);
    return image;
}

} // namespace

std::optional<QImage> FastDecodeBytes(const QByteArray& Bytes, const TJpegMarkers* Markers)
{
    // Larger files than any picture of the largest size could need are left
    // to the readers, whose checks apply.
    if (Bytes.size() > FastDecodeMaxPixels * 4)
        return std::nullopt;
    // Markers may be null, in which case DecodeJpeg walks the bytes itself; any format other than
    // JPEG or PNG is declined.
    const TPictureFormat format = PictureFormatOf(Bytes);
    if (format == TPictureFormat::Jpeg)
        return DecodeJpeg(Bytes, Markers);
    if (format == TPictureFormat::Png)
        return DecodePng(Bytes);
    return std::nullopt;
}
