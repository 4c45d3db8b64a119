// The imaging layer over QImage and QPainter, and the Qt traps it handles:
// zero-filled new bitmaps, decoded formats and the reader's allocation
// limit, one-way mirrors, drawings of no size, the 24-bit view, encoders by
// MIME type, area-averaged reduction and the atomic file writer.

#include "BitmapMemory.h"
#include "MyGdiPlus.h"
#include "PixelPass.h"

#include "BitmapData24.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// Byte 24 of a PNG is the bit depth, byte 25 the colour type.
int PngBitDepth(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Reads only the 26 header bytes; a file shorter than that returns -1 instead of reading past
    // the end.
    const QByteArray head = f.read(26);
    return head.size() == 26 ? static_cast<uchar>(head[24]) : -1;
}

// Same read as PngBitDepth but returns byte 25, and -1 when the file cannot be opened or holds
// fewer than 26 bytes.
int PngColourType(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(26);
    return head.size() == 26 ? static_cast<uchar>(head[25]) : -1;
}

// An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
// expected content.
QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteText(const QString& file, const QByteArray& text)
{
    // QIODevice::write returns the count written, so a short write makes the callback report false
    // to WriteFileAtomically.
    return WriteFileAtomically(file, [&](QIODevice& d) { return d.write(text) == text.size(); });
}

// Colour alternates with the parity of x + y: (0,0) is black, (1,0) white, (1,1) black again, so
// any square block holds black and white in near-equal shares.
QImage Checkerboard(int size)
{
    QImage image = NewBitmap(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

} // namespace

TEST(NewBitmapTest, EveryPixelStartsAtZero)
{
    // Allocate and drop a dirty picture first, so fresh memory is likely
    // to be reused.
    {
        // The fill value only makes the freed block non-zero, so a bitmap that reused it without
        // clearing would fail the check below.
        QImage dirty(300, 200, QImage::Format_ARGB32);
        dirty.fill(0xDEADBEEF);
    }
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32,
                                  QImage::Format_ARGB32_Premultiplied, QImage::Format_BGR888}) {
        const QImage image = NewBitmap(300, 200, format);
        ASSERT_EQ(image.format(), format);
        ASSERT_EQ(image.size(), QSize(300, 200));
        // Formats without alpha keep Qt's opaque filler byte; every colour
        // byte is zero.
        const bool alpha = image.hasAlphaChannel();
        bool allZero = true;
        for (int y = 0; y < image.height() && allZero; ++y)
            for (int x = 0; x < image.width() && allZero; ++x)
                allZero = alpha ? image.pixel(x, y) == 0u : image.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_TRUE(allZero) << format;

        // Large bitmaps hold the very bytes Qt's own would, and copies of
        // them are pictures of their own.
        const QImage large = NewBitmap(1100, 1000, format);
        QImage expected(1100, 1000, format);
        // The reference is cleared by fill(0), so memcmp over sizeInBytes also covers any row
        // padding.
        expected.fill(0);
        ASSERT_EQ(large.sizeInBytes(), expected.sizeInBytes());
        EXPECT_EQ(std::memcmp(large.constBits(), expected.constBits(), size_t(large.sizeInBytes())),
                  0)
            << format;
        // QImage shares data until written; fill() detaches the copy, so the unchanged bytes of
        // large show the copy got a buffer of its own.
        QImage copy = large;
        copy.fill(Qt::red);
        EXPECT_EQ(std::memcmp(large.constBits(), expected.constBits(), size_t(large.sizeInBytes())),
                  0)
            << format;
    }
}

TEST(NewBitmapTest, LargeBitmapsWorkOnKernelsWithLargerPagesAndWithOrWithoutHugePages)
{
    // ARM64 kernels run with pages of 16 or 64 KB; huge pages may be off.
    const size_t huge = size_t(2) << 20;
    // The first two entries give 16 KB and 64 KB pages with Huge at 0; the third gives 4 KB pages
    // with 2 MB huge pages.
    for (const TPageSizes pages : {TPageSizes{size_t(16) << 10, 0}, TPageSizes{size_t(64) << 10, 0},
                                   TPageSizes{4096, huge}}) {
        const QImage large =
            NewPresentBitmap(1100, 1000, QImage::Format_ARGB32, TNewPixels::Cleared, pages);
        ASSERT_FALSE(large.isNull()) << pages.Page;
        QImage expected(1100, 1000, QImage::Format_ARGB32);
        expected.fill(0);
        EXPECT_EQ(std::memcmp(large.constBits(), expected.constBits(), size_t(large.sizeInBytes())),
                  0)
            << pages.Page;
        if (pages.Huge > 0) {
            // When huge pages are given, the pixels must start on a 2 MB boundary.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(large.constBits()) % huge, 0u);
        }
    }
}

TEST(BitmapReuseTest, MemoryOfABitmapServesTheNextAndGoesBackWithTheLastReuse)
{
    // Kept plus live bytes is all the memory the reuse tracks, so the final comparison with the
    // starting value shows nothing stays mapped.
    const auto mapped = [] { return TBitmapReuse::KeptBytes() + TBitmapReuse::LiveBytes(); };
    const int64_t before = mapped();
    {
        const TBitmapReuse reuse;
        const uchar* first;
        {
            // 2000 x 1000 at 4 bytes is 8,000,000 bytes; dropping it at the end of the block hands
            // its memory to the reuse.
            QImage dirty = NewBitmap(2000, 1000, QImage::Format_RGB32);
            dirty.fill(0xDEADBEEF);
            first = dirty.constBits();
        }
        EXPECT_GT(TBitmapReuse::KeptBytes(), 0);
        // The same memory, cleared as a new bitmap is.
        QImage again = NewBitmap(2000, 1000, QImage::Format_ARGB32);
        EXPECT_EQ(again.constBits(), first);
        // The dirty fill must not show through: reused memory is cleared to transparent black like
        // fresh memory.
        EXPECT_TRUE(SamePixels(again, MakeSolid(2000, 1000, Qt::transparent)));
        again.fill(0xDEADBEEF);
        again = QImage();
        // What is kept stays within what was alive at once: a larger bitmap
        // takes fresh memory once the kept one has gone.
        const int64_t most = mapped() - before;
        const QImage larger = NewBitmap(4000, 1000, QImage::Format_ARGB32);
        // The 4000 x 1000 bitmap needs 16,000,000 bytes; growth may reach the earlier peak or that
        // size plus one 4096-byte page, never both blocks together.
        EXPECT_LE(mapped() - before, std::max<int64_t>(most, larger.sizeInBytes() + 4096));
    }
    // Once the TBitmapReuse object is destroyed, nothing is kept and the mapped total is back
    // where it started.
    EXPECT_EQ(TBitmapReuse::KeptBytes(), 0);
    EXPECT_EQ(mapped(), before);
}

TEST(BitmapReuseTest, KeptMemoryShrinksToWhatItIsAllowedOldestFirst)
{
    const TBitmapReuse reuse;
    const uchar* newer;
    {
        // 8,000,000 bytes, released first by the assignment below, so it is the older kept block;
        // the 9,600,000-byte one follows at the end of the block.
        QImage older = NewBitmap(2000, 1000, QImage::Format_ARGB32);
        const QImage kept = NewBitmap(2000, 1200, QImage::Format_ARGB32);
        newer = kept.constBits();
        older = QImage(); // kept first
    }
    const int64_t both = TBitmapReuse::KeptBytes();
    // One byte under the total forces out exactly one block; dropping the oldest leaves the
    // 9,600,000-byte one, which the next checks confirm.
    TBitmapReuse::KeepAtMost(both - 1);
    const int64_t one = TBitmapReuse::KeptBytes();
    EXPECT_GE(one, int64_t(2000) * 1200 * 4);
    EXPECT_LT(one, both);
    EXPECT_EQ(NewBitmap(2000, 1200, QImage::Format_ARGB32).constBits(), newer);
    // A limit of zero empties the kept memory entirely.
    TBitmapReuse::KeepAtMost(0);
    EXPECT_EQ(TBitmapReuse::KeptBytes(), 0);
}

TEST(NewBitmapTest, EmptyNegativeAndHugeSizes)
{
    // A zero side gives a null image without an exception; only negative sides throw.
    EXPECT_TRUE(NewBitmap(0, 100).isNull());
    EXPECT_TRUE(NewBitmap(100, 0).isNull());
    EXPECT_THROW(NewBitmap(-1, 10), EImagingError);
    EXPECT_THROW(NewBitmap(10, -1), EImagingError);
    // Refused before allocating: with overcommit the allocation itself
    // would seem to succeed.
    EXPECT_THROW(NewBitmap(16385, 16385), EImagingError);
    // A single row of over 2^28 pixels is refused even though its height is 1.
    EXPECT_THROW(NewBitmap((1 << 28) + 1, 1), EImagingError);
    // 2^20 x 2^20 is 2^40 pixels, whose byte count overflows a 32-bit int, so the size check must
    // not wrap.
    EXPECT_THROW(NewBitmap(1 << 20, 1 << 20), EImagingError);
}

TEST(CopyBitmapTest, IsDeepAndKeepsTheFormat)
{
    QImage image = MakeGradient(10, 10, QImage::Format_RGB32);
    const QImage copy = CopyBitmap(image);
    // Changing the original after the copy shows the copy holds its own pixels.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(copy.format(), QImage::Format_RGB32);
    EXPECT_NE(copy.pixel(0, 0), image.pixel(0, 0));
}

TEST(DecodeTest, PalettePngBecomesThirtyTwoBit)
{
    TTempDir dir;
    QImage indexed(6, 4, QImage::Format_Indexed8);
    // Index 0 is red and index 1 light blue; fill(0) paints all red, then one pixel at (5,3) takes
    // index 1.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255)});
    indexed.fill(0);
    indexed.setPixel(5, 3, 1);
    const QString file = dir.file("palette.png");
    ASSERT_TRUE(indexed.save(file, "PNG"));
    // Colour type 3 is the PNG palette type, confirming the saved file exercises the indexed
    // decode path.
    ASSERT_EQ(PngColourType(file), 3);

    const QImage decoded = DecodeImageFile(file);
    EXPECT_TRUE(decoded.format() == QImage::Format_RGB32 ||
                decoded.format() == QImage::Format_ARGB32);
    EXPECT_EQ(PixelAt(decoded, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(decoded, 5, 3), qRgb(0, 128, 255));
    // A painter can draw on it.
    QImage target = decoded;
    // QPainter cannot be active on an Indexed8 image, so an active painter shows the decoded
    // picture was converted.
    QPainter g(&target);
    EXPECT_TRUE(g.isActive());
}

TEST(DecodeTest, SixteenBitPngBecomesArgb32)
{
    TTempDir dir;
    QImage deep(4, 4, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30, 128));
    const QString file = dir.file("deep.png");
    ASSERT_TRUE(deep.save(file, "PNG"));
    // Confirms the encoder kept 16 bits per channel, so the deep decode path is what gets tested.
    ASSERT_EQ(PngBitDepth(file), 16);

    const QImage decoded = DecodeImageFile(file);
    EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
    const QRgb p = PixelAt(decoded, 2, 2);
    EXPECT_EQ(qAlpha(p), 128);
    // The tolerance of 1 covers rounding from 16 bits back to 8.
    EXPECT_NEAR(qRed(p), 10, 1);
    EXPECT_NEAR(qGreen(p), 200, 1);
    EXPECT_NEAR(qBlue(p), 30, 1);
}

TEST(DecodeTest, FormatComesFromTheBytesNotTheName)
{
    TTempDir dir;
    // A .jpg name holding PNG bytes: decoding must follow the content.
    const QString file = dir.file("really-a-png.jpg");
    ASSERT_TRUE(MakeGradient(8, 8).save(file, "PNG"));
    EXPECT_TRUE(SamePixels(DecodeImageFile(file), MakeGradient(8, 8)));

    // The same rule for bytes held in memory rather than on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(MakeGradient(5, 5).save(&buffer, "PNG"));
    EXPECT_TRUE(SamePixels(DecodeImageBytes(bytes), MakeGradient(5, 5)));
}

TEST(DecodeTest, UndecodableGivesAnEmptyPicture)
{
    TTempDir dir;
    // Garbage content, a missing file and an empty array each yield a null QImage rather than an
    // exception.
    EXPECT_TRUE(DecodeImageFile(dir.write("bad.png", "garbage")).isNull());
    EXPECT_TRUE(DecodeImageFile(dir.file("missing.png")).isNull());
    EXPECT_TRUE(DecodeImageBytes(QByteArray()).isNull());
}

TEST(DecodeTest, LargePhotoPassesTheReaderLimit)
{
    TTempDir dir;
    const QString file = dir.file("large.jpg");
    {
        // 9000 x 6000 at 4 bytes is 216 MB; quality 30 on a solid colour keeps the file small.
        QImage large(9000, 6000, QImage::Format_RGB32);
        large.fill(qRgb(40, 90, 160));
        QImageWriter writer(file, "jpeg");
        writer.setQuality(30);
        ASSERT_TRUE(writer.write(large));
    }
    const QImage decoded = DecodeImageFile(file);
    ASSERT_EQ(decoded.size(), QSize(9000, 6000));
    // Room for a 100-megapixel photo at 32 bits.
    EXPECT_GE(QImageReader::allocationLimit(), 400);
    const QRgb p = PixelAt(decoded, 8999, 5999);
    // The tolerance of 4 absorbs JPEG loss on the solid colour.
    EXPECT_NEAR(qRed(p), 40, 4);
    EXPECT_NEAR(qBlue(p), 160, 4);
}

TEST(RotateFlipTest, MirrorsAreOneWayAndTurnsGoTheirWay)
{
    const QImage original = MakeGradient(5, 3);

    QImage image = original;
    RotateFlip(image, RotateNoneFlipX);
    EXPECT_TRUE(SamePixels(image, original.mirrored(true, false)));
    // Horizontal mirror of the 5 x 3 picture: the top-left pixel comes from the top-right, x = 4.
    EXPECT_EQ(image.pixel(0, 0), original.pixel(4, 0));

    image = original;
    RotateFlip(image, Rotate180FlipX);
    EXPECT_TRUE(SamePixels(image, original.mirrored(false, true)));
    // This type gives the vertical mirror, so the top-left comes from the bottom-left, y = 2.
    EXPECT_EQ(image.pixel(0, 0), original.pixel(0, 2));

    image = original;
    RotateFlip(image, Rotate90FlipNone);
    EXPECT_EQ(image.size(), QSize(3, 5));
    // A clockwise quarter turn of 5 x 3 gives 3 x 5; the original top-left lands at the top-right
    // (2,0) and the bottom-left at (0,0).
    EXPECT_EQ(image.pixel(2, 0), original.pixel(0, 0));
    EXPECT_EQ(image.pixel(0, 0), original.pixel(0, 2));

    image = original;
    RotateFlip(image, Rotate270FlipNone);
    EXPECT_EQ(image.size(), QSize(3, 5));
    // The counter-clockwise turn puts the original top-left at the bottom-left (0,4) and the
    // top-right at (0,0).
    EXPECT_EQ(image.pixel(0, 4), original.pixel(0, 0));
    EXPECT_EQ(image.pixel(0, 0), original.pixel(4, 0));

    image = original;
    RotateFlip(image, 2);
    EXPECT_TRUE(SamePixels(image, original));
}

TEST(RotateFlipTest, LargeTurnsInTilesAndBandsMatchQtsTurn)
{
    // Big enough for several threads, with edges that are no multiple of a
    // tile; both 32-bit formats.
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
        QImage original = MakeGradient(1501, 1003, format);
        // A distinct pixel in the top-right corner, on the odd edge column 1500, shows whether
        // edge tiles land in the right place.
        original.setPixel(1500, 0, qRgba(1, 2, 3, 255));
        for (const int type : {int(Rotate90FlipNone), int(Rotate270FlipNone)}) {
            QImage image = original;
            RotateFlip(image, type);
            const QImage expected =
                original.transformed(QTransform().rotate(type == Rotate90FlipNone ? 90 : 270));
            EXPECT_EQ(image.format(), format);
            EXPECT_TRUE(SamePixels(image, expected)) << "type " << type;
        }
    }
}

TEST(DrawBitmapTest, NoSizeDrawsNothing)
{
    const QImage source = MakeSolid(20, 20, Qt::red);
    const QImage white = MakeSolid(30, 30, Qt::white);
    // Zero width, zero height, negative width and negative height; none may touch the target.
    const QRectF dests[] = {QRectF(0, 0, 0, 10), QRectF(0, 0, 10, 0), QRectF(0, 0, -5, 10),
                            QRectF(5, 5, 10, -3)};
    for (const QRectF& dest : dests) {
        QImage target = white;
        {
            QPainter g(&target);
            SetInterpolationMode(g, TInterpolation::Default);
            DrawBitmap(g, source, dest, QRect(0, 0, 20, 20));
        }
        EXPECT_TRUE(SamePixels(target, white)) << dest.width() << " x " << dest.height();
    }
    // The same for source rectangles of zero or negative size.
    const QRect sources[] = {QRect(1, 1, 0, 18), QRect(1, 1, 18, 0), QRect(1, 1, -2, 5)};
    for (const QRect& src : sources) {
        QImage target = white;
        {
            QPainter g(&target);
            SetInterpolationMode(g, TInterpolation::HighQuality);
            DrawBitmap(g, source, QRectF(0, 0, 30, 30), src);
        }
        EXPECT_TRUE(SamePixels(target, white)) << src.width() << " x " << src.height();
    }
}

TEST(DrawBitmapTest, DrawsTheSourceRectangleIntoTheDestination)
{
    const QImage source = MakeGradient(20, 20);
    QImage target = MakeSolid(10, 10, Qt::white);
    {
        QPainter g(&target);
        SetInterpolationMode(g, TInterpolation::NearestNeighbor);
        // Same size in source and destination with nearest neighbour, so pixels map one to one:
        // destination (2,3) takes source (7,8).
        DrawBitmap(g, source, QRectF(2, 3, 4, 5), QRect(7, 8, 4, 5));
    }
    EXPECT_EQ(PixelAt(target, 2, 3), PixelAt(source, 7, 8));
    // Destination (5,7) is offset (3,4) into the rectangle, so it takes source (10,12); (1,3) and
    // (6,7) lie just outside columns 2 to 5 and stay white.
    EXPECT_EQ(PixelAt(target, 5, 7), PixelAt(source, 10, 12));
    EXPECT_EQ(PixelAt(target, 1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(target, 6, 7), qRgb(255, 255, 255));
}

TEST(DrawBitmapTest, HighQualityReductionAveragesAreas)
{
    const QImage board = Checkerboard(500);
    QImage target = NewBitmap(100, 100, QImage::Format_RGB32);
    {
        QPainter g(&target);
        SetInterpolationMode(g, TInterpolation::HighQuality);
        // A reduction by 5: each target pixel covers a 5 x 5 block of 13 of one colour and 12 of
        // the other, averaging 255 x 13 / 25 ≈ 133 or 255 x 12 / 25 ≈ 122, both within 8 of 127.
        DrawBitmap(g, board, QRectF(0, 0, 100, 100), board.rect());
    }
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) {
            const QRgb p = PixelAt(target, x, y);
            EXPECT_NEAR(qRed(p), 127, 8) << x << "," << y;
            EXPECT_NEAR(qGreen(p), 127, 8) << x << "," << y;
        }
}

TEST(DrawBitmapTest, HighQualityReductionOfALargeTransparentPictureIsQtsSmoothScaling)
{
    // Large enough to be premultiplied on several threads, with every
    // alpha.
    QImage picture(1100, 1000, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y,
                             qRgba((x * 7) & 0xFF, y & 0xFF, (x ^ y) & 0xFF, (x + 3 * y) & 0xFF));
    const auto reduce = [](const QImage& source, bool direct) {
        QImage target = NewBitmap(301, 203);
        QPainter g(&target);
        // Source mode replaces target pixels instead of blending, so transparent results are
        // compared as they are.
        g.setCompositionMode(QPainter::CompositionMode_Source);
        SetInterpolationMode(g, TInterpolation::HighQuality);
        if (direct)
            g.drawImage(QRectF(target.rect()),
                        source.scaled(301, 203, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            DrawBitmap(g, source, QRectF(target.rect()), source.rect());
        return target;
    };
    // 1100 / 301 and 1000 / 203 are not whole numbers, so the two paths must agree on fractional
    // areas too.
    EXPECT_TRUE(SamePixels(reduce(picture, false), reduce(picture, true)));
}

TEST(BitmapData24Test, ViewIsBlueGreenRedAndWritesBackKeepingAlpha)
{
    QImage image = MakeSolid(3, 2, QColor(10, 20, 30, 128));
    {
        TBitmapData24 data(image);
        EXPECT_EQ(data.Width, 3);
        EXPECT_EQ(data.Height, 2);
        // Three pixels of three bytes each need at least 9 bytes a row.
        EXPECT_GE(data.Stride, 9);
        // Row 1 plus 3 bytes is pixel (1,1) in the 24-bit view.
        uchar* second = data.Scan0 + data.Stride + 3;
        // Bytes run blue, green, red: 30, 20, 10 for colour (10, 20, 30).
        EXPECT_EQ(second[0], 30);
        EXPECT_EQ(second[1], 20);
        EXPECT_EQ(second[2], 10);
        second[2] = 106;
    }
    // The write-back happens when the view is destroyed; only pixel (1,1) changes, and its alpha
    // of 128 survives though the view has no alpha byte.
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(PixelAt(image, 1, 1), qRgba(106, 20, 30, 128));
    EXPECT_EQ(PixelAt(image, 0, 1), qRgba(10, 20, 30, 128));
}

TEST(PixelPassTest, KeepsAlphaAndFormatOnEveryBand)
{
    QImage image = MakeSolid(2, 2, QColor(10, 20, 30, 128));
    // The callback keeps green, sets red to 106 and blue to 31, and returns no alpha; the pixel
    // still ends with alpha 128.
    PassOverPixels(image, [](uint32_t p) { return (p & 0x00FF00u) | (106u << 16) | 31u; });
    EXPECT_EQ(PixelAt(image, 1, 1), qRgba(106, 20, 31, 128));

    QImage packed = MakeSolid(2, 2, QColor(10, 20, 30), QImage::Format_RGB888);
    // Green becomes 200, and the 24-bit packed format is kept rather than converted to 32 bits.
    PassOverPixels(packed, [](uint32_t p) { return (p & 0xFF00FFu) | (200u << 8); });
    EXPECT_EQ(packed.format(), QImage::Format_RGB888);
    EXPECT_EQ(PixelAt(packed, 0, 0), qRgb(10, 200, 30));

    // Large enough to be shared among threads: every row is passed once.
    QImage large = MakeSolid(1200, 1100, QColor(0, 0, 0));
    // Each pass adds 1 to blue, so a row passed twice would show 2 instead of 1.
    PassOverPixels(large, [](uint32_t p) { return (p + 1) & 0xFFFFFFu; });
    for (const QPoint at : {QPoint(0, 0), QPoint(1199, 1099), QPoint(600, 549), QPoint(5, 550)})
        EXPECT_EQ(PixelAt(large, at.x(), at.y()), qRgb(0, 0, 1));
}

TEST(EncoderTest, EncodersAreFoundByMimeType)
{
    EXPECT_FALSE(FindEncoderForMimeType("image/jpeg").isEmpty());
    EXPECT_FALSE(FindEncoderForMimeType("image/png").isEmpty());
    // An unknown MIME type gives an empty result rather than a fallback encoder.
    EXPECT_TRUE(FindEncoderForMimeType("image/x-nothing-at-all").isEmpty());
}

TEST(EncoderTest, JpegAtQualityHundredIsNearlyLossless)
{
    const QImage photo = MakeGradient(64, 48, QImage::Format_RGB32);
    QByteArray best;
    QByteArray poor;
    {
        QBuffer buffer(&best);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(EncodeImage(photo, &buffer, "image/jpeg", 100));
        QBuffer other(&poor);
        other.open(QIODevice::WriteOnly);
        ASSERT_TRUE(EncodeImage(photo, &other, "image/jpeg", 10));
    }
    // Every JPEG stream begins with the start-of-image marker FF D8.
    ASSERT_TRUE(best.startsWith("\xFF\xD8"));
    EXPECT_GT(best.size(), poor.size());
    const QImage decoded = DecodeImageBytes(best);
    // Quality 100 stays within 8 per channel of the source; quality 10 only serves to show that
    // the size drops.
    EXPECT_LE(MaxChannelDifference(decoded, photo), 8);

    QBuffer none;
    none.open(QIODevice::WriteOnly);
    EXPECT_FALSE(EncodeImage(photo, &none, "image/x-nothing-at-all"));
    // A null image fails, as does an unknown type above.
    EXPECT_FALSE(EncodeImage(QImage(), &none, "image/png"));
}

TEST(AtomicWriterTest, WritesAndReplacesOnlyWithCompleteContent)
{
    TTempDir dir;
    const QString file = dir.file("frame.okx");
    ASSERT_TRUE(WriteText(file, "first"));
    EXPECT_EQ(ReadAll(file), "first");

    // The callback writes part of the data and then reports failure, so the replacement must be
    // abandoned.
    EXPECT_FALSE(WriteFileAtomically(file, [](QIODevice& d) {
        d.write("half");
        return false;
    }));
    EXPECT_EQ(ReadAll(file), "first");
    // Only the original file remains: no temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"frame.okx"});

    ASSERT_TRUE(WriteText(file, "second"));
    EXPECT_EQ(ReadAll(file), "second");
}

TEST(AtomicWriterTest, RefusesAMissingFolder)
{
    TTempDir dir;
    EXPECT_FALSE(WriteText(dir.file("no/such/folder/photo.jpg"), "x"));
    // The write fails without creating the missing folders.
    EXPECT_FALSE(QFile::exists(dir.file("no/such/folder/photo.jpg")));
}

TEST(AtomicWriterTest, KeepsPermissionsAndWritesThroughALink)
{
    TTempDir dir;
    const QString file = dir.file("photo.jpg");
    ASSERT_TRUE(WriteText(file, "old"));
    // A non-default mode, so a replacement that took fresh permissions would show.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(WriteText(file, "new"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const QString link = dir.file("link.jpg");
    ASSERT_TRUE(QFile::link(file, link));
    // Writing through a symbolic link changes the target's content and leaves the link a link
    // rather than a plain file.
    ASSERT_TRUE(WriteText(link, "through"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(file), "through");
}
