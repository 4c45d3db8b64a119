// The batch framing work without its window: the size table, the fit of a
// photo into the box with extended-precision products, the framed outputs,
// the output names, the JPEG writing, the preview fit and the PNG export.

#include "BatchChecks.h"
#include "BatchFit.h"
#include "BatchOutput.h"
#include "BatchSizes.h"
#include "FrameMaker.h"
#include "FramePngExport.h"
#include "IntegerText.h"
#include "MyGdiPlus.h"
#include "OnePhotoFramer.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A simple frame file whose frame adds 2 x Band in each direction.
QString WriteSimpleFrame(const TTempDir& dir, const QString& name, int32_t band, int32_t bandY = -1)
{
    // Both edges are set to 0 so that only the band adds size, twice each way: a band of 50 adds
    // 100. A negative bandY means the same band down as across.
    TSimapleFrameMaker maker;
    maker.SetOutEdge(0);
    maker.SetInnerEdge(0);
    maker.SetFrameWidth(band);
    maker.SetFrameHeight(bandY < 0 ? band : bandY);
    maker.SetBackColor(MakeColorRef(200, 0, 0));
    const QString file = dir.file(name);
    maker.SaveToFile(file);
    return file;
}

QString WriteOrnateFrame(const TTempDir& dir, const QString& name, int32_t tile)
{
    TOrnateFrameMaker maker;
    maker.SetFrameSize(tile);
    // The stream is rewound after encoding, because writing leaves its position at the end and the
    // load would then read nothing.
    TMemoryStream stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_TRUE(EncodeImage(MakeGradient(tile, tile), &stream, "image/png"));
    stream.seek(0);
    maker.LoadPieceFromStream(stream);
    const QString file = dir.file(name);
    maker.SaveToFile(file);
    return file;
}

QByteArray Head(const QString& file, int count)
{
    QFile f(file);
    // Returns an empty array when the file cannot be opened, and at most count bytes otherwise.
    return f.open(QIODevice::ReadOnly) ? f.read(count) : QByteArray();
}

} // namespace

TEST(BatchFramerTest, SizeTableAndCustomSizes)
{
    // Indices 0 to 6 are fixed boxes and ignore both strings. Index 7 is Custom and parses them.
    // An empty string or trailing text such as "1x" throws EConvertError.
    const QSize expected[] = {{100, 75},   {320, 240},  {640, 480},  {800, 600},
                              {1024, 768}, {1028, 960}, {1600, 1200}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TBatchSizes::TargetBox(i, QString(), QString()), expected[i]) << i;
    EXPECT_EQ(TBatchSizes::SizeCaptions[5], QStringLiteral("1028 x 960"));
    EXPECT_EQ(TBatchSizes::SizeCaptions[7], QStringLiteral("Custom"));
    EXPECT_EQ(TBatchSizes::TargetBox(7, QStringLiteral("333"), QStringLiteral("222")),
              QSize(333, 222));
    try {
        TBatchSizes::TargetBox(7, QString(), QStringLiteral("1"));
        FAIL() << "an empty width must not convert";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_THROW(TBatchSizes::TargetBox(7, QStringLiteral("12"), QStringLiteral("1x")),
                 EConvertError);
}

TEST(BatchFramerTest, ScalesUseExtendedProductsAndTheHeightOnEqualRatios)
{
    // 2000 / 800 is not greater than 2000 / 600: s = 0.3, held just below.
    const double s = TBatchFit::PngScale(2000, 2000, 800, 600);
    EXPECT_EQ(s, 0.3);
    EXPECT_EQ(TBatchFit::ScaledSide(2000, s), 599);
    EXPECT_EQ(TBatchFit::ScaledSide(1000, 0.6), 599);
    // Equal ratios take the height branch; 0.5 is exact.
    EXPECT_EQ(TBatchFit::PngScale(1600, 1200, 800, 600), 0.5);
    EXPECT_EQ(TBatchFit::ScaledSide(1600, 0.5), 800);
    // A wide photo is limited by the width.
    EXPECT_EQ(TBatchFit::PngScale(4000, 1000, 800, 600), 0.2);
    // The frame's added size comes off the limiting side.
    EXPECT_EQ(TBatchFit::FrameScale(2000, 2000, 800, 600, 100, 100), 0.25);
    // 4000/800 = 5 beats 2000/600, so the width limits: (800 - 100)/4000 = 0.175. The sides
    // truncate to 699 and 349, so the output is 799 across and 649 down, taller than the 600 box.
    const double wide = TBatchFit::FrameScale(4000, 2000, 800, 600, 100, 300);
    EXPECT_EQ(wide, 700.0 / 4000.0);
    EXPECT_EQ(100 + TBatchFit::ScaledSide(4000, wide), 799);
    EXPECT_EQ(300 + TBatchFit::ScaledSide(2000, wide), 649);
}

TEST(BatchFramerTest, PngFramedOutputCoversPhotoThenFrame)
{
    const QImage photo = MakeSolid(2000, 2000, Qt::blue);
    // A 10 x 10 red frame whose middle 4 x 4 is set to 0, which is transparent. Scale 0.3 makes
    // the output 599 x 599, with red at the edge and the blue photo showing at the centre.
    QImage frame = NewBitmap(10, 10);
    frame.fill(Qt::red);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            frame.setPixel(x, y, 0);
    const QImage out = TOnePhotoFramer::FrameWithPng(photo, frame, 800, 600);
    ASSERT_EQ(out.size(), QSize(599, 599));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(PixelAt(out, 5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(out, 299, 299), qRgb(0, 0, 255));
    EXPECT_EQ(
        TOnePhotoFramer::FrameWithPng(MakeSolid(1600, 1200, Qt::blue), frame, 800, 600).size(),
        QSize(800, 600));
}

TEST(BatchFramerTest, FrameFileOutputPlacesPhotoInTheOpening)
{
    TTempDir dir;
    TSimapleFrameMaker maker;
    // A band of 50 adds 100. (600 - 100)/2000 = 0.25 makes the photo 500 x 500, so the output is
    // 600 x 600, and the maker is resized to that output.
    maker.LoadFromFile(WriteSimpleFrame(dir, QStringLiteral("f.okx"), 50));
    ASSERT_EQ(maker.GetAddedWidth(), 100);
    const QImage out =
        TOnePhotoFramer::FrameWithMaker(MakeSolid(2000, 2000, Qt::blue), maker, 800, 600);
    ASSERT_EQ(out.size(), QSize(600, 600));
    EXPECT_EQ(maker.GetWidth(), 600);
    EXPECT_EQ(maker.GetHeight(), 600);
    // The photo fills (50, 50, 500, 500); the frame covers the band.
    EXPECT_EQ(PixelAt(out, 50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(PixelAt(out, 549, 549), qRgb(0, 0, 255));
    EXPECT_EQ(AlphaAt(out, 10, 300), 255);
    EXPECT_NE(PixelAt(out, 10, 300), qRgb(0, 0, 255));

    // Added 100 across and 300 down: the output is taller than the box.
    TSimapleFrameMaker tall;
    // A band of 50 across and 150 down adds 100 and 300. This is the 0.175 case above, giving 799
    // x 649.
    tall.LoadFromFile(WriteSimpleFrame(dir, QStringLiteral("t.okx"), 50, 150));
    ASSERT_EQ(tall.GetAddedHeight(), 300);
    EXPECT_EQ(
        TOnePhotoFramer::FrameWithMaker(MakeSolid(4000, 2000, Qt::blue), tall, 800, 600).size(),
        QSize(799, 649));
}

TEST(BatchFramerTest, PhotosAndBoxesWithoutRoomGiveNoOutput)
{
    TTempDir dir;
    const QImage frame = MakeSolid(10, 10, Qt::red);
    // A null photo and a zero-width box each give a null image.
    EXPECT_TRUE(TOnePhotoFramer::FrameWithPng(QImage(), frame, 800, 600).isNull());
    EXPECT_TRUE(TOnePhotoFramer::FrameWithPng(MakeSolid(20, 20, Qt::blue), frame, 0, 600).isNull());
    TSimapleFrameMaker maker;
    maker.LoadFromFile(WriteSimpleFrame(dir, QStringLiteral("f.okx"), 50));
    // A frame wider than the box leaves the photo no room.
    EXPECT_TRUE(
        TOnePhotoFramer::FrameWithMaker(MakeSolid(200, 100, Qt::blue), maker, 80, 600).isNull());
    EXPECT_TRUE(TOnePhotoFramer::FrameWithMaker(QImage(), maker, 800, 600).isNull());
    // Writing a null image fails and creates no file.
    EXPECT_FALSE(TOnePhotoFramer::WriteJpeg(QImage(), dir.file(QStringLiteral("none.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.jpg"))));
}

TEST(BatchFramerTest, OutputNamesAndJpegContent)
{
    // Without overwrite, the prefix goes before the file name in the same folder. With overwrite,
    // the name is returned unchanged. A bare name works too.
    EXPECT_EQ(TBatchOutput::OutputName(QStringLiteral("/p/q/a.png"), false, QStringLiteral("Pre")),
              QStringLiteral("/p/q/Prea.png"));
    EXPECT_EQ(TBatchOutput::OutputName(QStringLiteral("/p/q/a.png"), true, QStringLiteral("Pre")),
              QStringLiteral("/p/q/a.png"));
    EXPECT_EQ(TBatchOutput::OutputName(QStringLiteral("a.jpg"), false, QStringLiteral("zzz")),
              QStringLiteral("zzza.jpg"));

    TTempDir dir;
    const QString name = dir.file(QStringLiteral("out.png"));
    // The output is JPEG, starting FF D8 FF, even though its name ends in .png.
    ASSERT_TRUE(TOnePhotoFramer::WriteJpeg(MakeSolid(40, 30, Qt::green), name));
    EXPECT_EQ(Head(name, 3), QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(DecodeImageFile(name).size(), QSize(40, 30));
}

TEST(BatchFramerTest, FramePhotoDecodesFilesAndRefusesUnknownFrameKinds)
{
    TTempDir dir;
    const QString photo = dir.file(QStringLiteral("p.jpg"));
    ASSERT_TRUE(MakeSolid(1600, 1200, Qt::blue).save(photo, "JPG"));
    const QString png = dir.file(QStringLiteral("f.png"));
    ASSERT_TRUE(MakeSolid(16, 12, Qt::red).save(png, "PNG"));
    EXPECT_EQ(TOnePhotoFramer::FramePhoto(photo, png, true, QSize(800, 600)).size(), QSize(800, 600));
    const QString frame = WriteSimpleFrame(dir, QStringLiteral("f.okx"), 50);
    // The band of 50 adds 100. The height limits: (600 - 100)/1200, about 0.4167. 1600 times that
    // truncates to 666, and 666 + 100 gives 766.
    EXPECT_EQ(TOnePhotoFramer::FramePhoto(photo, frame, false, QSize(800, 600)).size(),
              QSize(766, 600));

    QByteArray bytes = Head(frame, 1 << 20);
    // A changed sixth byte makes the frame file one the loader refuses. It throws EFOpenError, and
    // so does a file that does not exist.
    bytes[5] = 9;
    const QString unknown = dir.write(QStringLiteral("u.okx"), bytes);
    EXPECT_THROW(TOnePhotoFramer::FramePhoto(photo, unknown, false, QSize(800, 600)), EFOpenError);
    EXPECT_THROW(TOnePhotoFramer::FramePhoto(photo, dir.file(QStringLiteral("gone.okx")), false,
                                          QSize(800, 600)),
                 EFOpenError);
}

TEST(BatchFramerTest, OutputsAreSizedByTheLimitingSideAndOnlyFramesWithoutRoomSkipThePhoto)
{
    TTempDir dir;
    // Photos are written once per size and reused. Each call writes a frame file named after its
    // bands. A skipped photo yields the exception's text instead of a size.
    const auto framed = [&](int32_t edges, int32_t bandX, int32_t bandY, QSize box,
                            QSize photoSize = QSize(640, 480)) {
        const QString photo =
            dir.file(QStringLiteral("p%1x%2.jpg").arg(photoSize.width()).arg(photoSize.height()));
        if (!QFile::exists(photo)) {
            EXPECT_TRUE(MakeSolid(photoSize.width(), photoSize.height(), Qt::blue).save(photo));
        }
        TSimapleFrameMaker maker;
        maker.SetOutEdge(edges);
        maker.SetInnerEdge(edges);
        maker.SetFrameWidth(bandX);
        maker.SetFrameHeight(bandY);
        const QString file = dir.file(QStringLiteral("f%1x%2.okx").arg(bandX).arg(bandY));
        maker.SaveToFile(file);
        try {
            const QImage out = TOnePhotoFramer::FramePhoto(photo, file, false, box);
            return QStringLiteral("%1 x %2").arg(out.width()).arg(out.height());
        } catch (const EPhotoSkipped& e) {
            return QString::fromUtf8(e.what());
        }
    };
    const QSize box(640, 480);
    // A negative band either way is refused.
    EXPECT_EQ(framed(0, 20, -100, box), QStringLiteral("band width out of range"));
    EXPECT_EQ(framed(0, -100, 20, box), QStringLiteral("band width out of range"));
    // A band of 240 down adds 480, the whole box height, so no room is left.
    EXPECT_EQ(framed(0, 20, 240, box), QStringLiteral("the frame leaves no room in the box"));
    // A band of 60 across adds 120, more than the 100 box, so no room is left.
    EXPECT_EQ(framed(0, 60, 20, QSize(100, 75), QSize(4000, 1000)),
              QStringLiteral("the frame leaves no room in the box"));
    // With equal ratios the height limits: (480 - 40)/480, about 0.9167. 640 times that gives 586,
    // plus 40 is 626. 480 times it gives 439, plus 40 is 479.
    EXPECT_EQ(framed(0, 20, 20, box), QStringLiteral("626 x 479"));
    // The limiting side fits the box; the other side may exceed it where the
    // frame adds relatively more, whatever the designers offer.
    EXPECT_EQ(framed(1, 20, 40, QSize(100, 75), QSize(4000, 1000)), QStringLiteral("100 x 98"));
    // The width limits, since 800/800 beats 599/600: (800 - 40)/800 = 0.95. The sides come to 759
    // + 40 = 799 and 569 + 160 = 729. A band of 81 adds 162, giving 731.
    EXPECT_EQ(framed(0, 20, 80, QSize(800, 600), QSize(800, 599)), QStringLiteral("799 x 729"));
    EXPECT_EQ(framed(0, 20, 81, QSize(800, 600), QSize(800, 599)), QStringLiteral("799 x 731"));
    // An added width of 600 still leaves the height limiting: 586 + 600 = 1186 across.
    EXPECT_EQ(framed(0, 300, 20, box), QStringLiteral("1186 x 479"));
}

TEST(BatchFramerTest, PreviewFitsWholeAndCentres)
{
    // Taller than the box: full height, centred across, offsets truncated.
    EXPECT_EQ(TBatchFit::PreviewRect(100, 268, 149, 134), QRectF(49, 0, 50, 134));
    // Wider: full width, centred down.
    EXPECT_EQ(TBatchFit::PreviewRect(298, 100, 149, 134), QRectF(0, 42, 149, 50));
    // The scale is held as a double, so a limiting side can come out one
    // pixel short, as in the batch output.
    EXPECT_EQ(TBatchFit::PreviewRect(100, 400, 149, 134), QRectF(58, 0, 33, 133));
    // A picture with no size gives a null rectangle.
    EXPECT_TRUE(TBatchFit::PreviewRect(0, 0, 149, 134).isNull());
}

TEST(FramePngExportTest, WritesThePngOfEachKindAtTheChosenSize)
{
    TTempDir dir;
    const QString out = dir.file(QStringLiteral("PngFrame.png"));
    TFramePngExport::Export(WriteSimpleFrame(dir, QStringLiteral("s.okx"), 30), out, 500, 400);
    QImage png = DecodeImageFile(out);
    ASSERT_EQ(png.size(), QSize(500, 400));
    // The simple frame comes out at exactly 500 x 400, transparent in the middle and opaque at the
    // corner.
    EXPECT_EQ(AlphaAt(png, 250, 200), 0);
    EXPECT_EQ(AlphaAt(png, 5, 5), 255);

    // Whole tiles only, and the old file is overwritten.
    TFramePngExport::Export(WriteOrnateFrame(dir, QStringLiteral("o.okx"), 30), out, 500, 400);
    // The ornate frame uses whole 30-pixel tiles, 16 across and 13 down, giving 480 x 390 over the
    // earlier file.
    EXPECT_EQ(DecodeImageFile(out).size(), QSize(480, 390));

    // A missing folder is reported.
    EXPECT_THROW(TFramePngExport::Export(dir.file(QStringLiteral("s.okx")),
                                         dir.file(QStringLiteral("missing/x.png")), 50, 50),
                 EFCreateError);
}
