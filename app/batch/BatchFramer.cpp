/*
 * Holds one batch run's work for each photo. That covers the target box from the size choice, the
 * fit and output size, the composed output, the checks that skip a photo, the output file name and
 * the JPEG written. With a PNG frame, PhotoAsPngOutput comes first and DrawPngFrame or
 * DrawPngFrameRows after. With a frame file, LoadFrame and BandsOf give the bands that CheckBands
 * tests, RenderFrame draws the frame once for an output size, and ComposeFramed puts each photo
 * into it.
 */
#include "BatchFramer.h"

#include "DecodeBudget.h"
#include "ExtMath.h"
#include "FrameMaker.h"
#include "IntegerText.h"
#include "MyGdiPlus.h"
#include "PictureFile.h"
#include "UniFuncs.h"

#include <QColorSpace>
#include <QIODevice>

#include <cerrno>

// The captions follow TargetBox's fixed boxes in order, and the last one stands for the custom
// size.
const std::array<QString, 8> TBatchFramer::SizeCaptions = {
    QStringLiteral("100 x 75"),    QStringLiteral("320 x 240"),  QStringLiteral("640 x 480"),
    QStringLiteral("800 x 600"),   QStringLiteral("1024 x 768"), QStringLiteral("1028 x 960"),
    QStringLiteral("1600 x 1200"), QStringLiteral("Custom")};

QSize TBatchFramer::TargetBox(int Entry, const QString& CustomX, const QString& CustomY)
{
    static constexpr std::array<QSize, 7> boxes = {
        QSize(100, 75),   QSize(320, 240),  QSize(640, 480),  QSize(800, 600),
        QSize(1024, 768), QSize(1028, 960), QSize(1600, 1200)};
    // Entries from 0 up to one below CustomSize pick a fixed box; any other entry, a negative one
    // included, takes its width and height from the custom text.
    if (Entry >= 0 && Entry < CustomSize)
        return boxes[static_cast<size_t>(Entry)];
    const int32_t width = StrToInt(CustomX);
    const int32_t height = StrToInt(CustomY);
    return QSize(width, height);
}

double TBatchFramer::PngScale(int32_t w, int32_t h, int32_t BW, int32_t BH)
{
    // The side with the strictly larger ratio to the box limits the scale: a 1000 x 500 photo into
    // 800 x 600 has ratios 1.25 and 0.83, so the scale is 800 / 1000 = 0.8.
    if (XDiv(w, BW) > XDiv(h, BH))
        return static_cast<double>(XDiv(BW, w));
    return static_cast<double>(XDiv(BH, h));
}

double TBatchFramer::FrameScale(int32_t w, int32_t h, int32_t BW, int32_t BH, int32_t AddedWidth,
                                int32_t AddedHeight)
{
    if (XDiv(w, BW) > XDiv(h, BH))
        return static_cast<double>(XDiv(double(BW) - AddedWidth, w));
    return static_cast<double>(XDiv(double(BH) - AddedHeight, h));
}

int32_t TBatchFramer::ScaledSide(int32_t Side, double s)
{
    return XTrunc(XMul(Side, s));
}

QSize TBatchFramer::PngOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH)
{
    if (w <= 0 || h <= 0 || BW <= 0 || BH <= 0)
        return QSize();
    const double s = PngScale(w, h, BW, BH);
    const int32_t W = ScaledSide(w, s);
    const int32_t H = ScaledSide(h, s);
    // A small scale can truncate a side to 0: a 1000 x 1 photo into 100 x 100 gets 1 x 0.1 = 0.1,
    // which truncates to 0, so it gives no output.
    if (W <= 0 || H <= 0)
        return QSize();
    return QSize(W, H);
}

namespace {

// Photo in place of its high-quality reduction into Dest, when it is
// reduced: the full-size photo goes as soon as its reduction is made.
void ReduceFor(QImage& Photo, const QRectF& Dest)
{
    // A null result leaves the photo as it is, to be drawn from its full size.
    QImage reduced = ReducedForDrawing(Photo, Dest, Photo.rect());
    if (!reduced.isNull())
        Photo = std::move(reduced);
}

// Photo, drawn 1:1 over the whole of a new transparent bitmap of its size,
// gives the photo's own pixels when it is opaque and has nothing a new
// bitmap lacks (texts, a colour space) that an encoder would read: then it
// becomes that bitmap, its resolution a new bitmap's.
bool BecomeOutput(QImage& Photo, QSize Size, QImage& Output)
{
    // Only an RGB32 photo, which has no alpha, is sure to be opaque, and a photo of another size
    // would still need scaling.
    if (Photo.size() != Size || Photo.format() != QImage::Format_RGB32 ||
        !Photo.textKeys().isEmpty() || Photo.colorSpace().isValid() || !Photo.offset().isNull())
        return false;
    const QImage blank(1, 1, QImage::Format_ARGB32);
    Output = std::move(Photo);
    // RGB32 and ARGB32 share one pixel layout, so the pixels are kept as they are; if the
    // reinterpretation fails, the photo is handed back untouched for the drawing path.
    if (!Output.reinterpretAsFormat(QImage::Format_ARGB32)) {
        Photo = std::move(Output);
        return false;
    }
    Output.setDotsPerMeterX(blank.dotsPerMeterX());
    Output.setDotsPerMeterY(blank.dotsPerMeterY());
    return true;
}

} // namespace

QImage TBatchFramer::PhotoAsPngOutput(QImage Photo, QSize Size)
{
    // An empty size gives a null image, which CheckedOutput refuses as an output without pixels.
    if (Size.isEmpty())
        return QImage();
    const QRectF whole(0, 0, Size.width(), Size.height());
    ReduceFor(Photo, whole);
    QImage output;
    if (!BecomeOutput(Photo, Size, output)) {
        output = NewBitmap(Size.width(), Size.height());
        QPainter painter(&output);
        SetInterpolationMode(painter, TInterpolation::HighQuality);
        DrawBitmap(painter, Photo, whole, Photo.rect());
    }
    return output;
}

void TBatchFramer::DrawPngFrame(QImage& Output, const QImage& PngFrame)
{
    QPainter painter(&Output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, PngFrame, QRectF(Output.rect()), PngFrame.rect());
}

void TBatchFramer::DrawPngFrameRows(uchar* Pixels, const QImage& Output, const QImage& PngFrame,
                                    int Top, int End)
{
    // Drawn 1:1, each pixel of the frame over its own: the rows apart give
    // what all of them at once give.
    const qsizetype stride = Output.bytesPerLine();
    // This QImage uses the buffer at Pixels without copying it, so the frame is drawn straight
    // into the output's rows. PngFrame must be as large as Output, and Top and End must lie within
    // its height, with Top below End.
    QImage rows(Pixels + Top * stride, Output.width(), End - Top, stride, Output.format());
    const QImage frameRows(PngFrame.constScanLine(Top), PngFrame.width(), End - Top,
                           PngFrame.bytesPerLine(), PngFrame.format());
    DrawPngFrame(rows, frameRows);
}

QSize TBatchFramer::MakerOutputSize(int32_t w, int32_t h, int32_t BW, int32_t BH,
                                    int32_t AddedWidth, int32_t AddedHeight)
{
    // A photo without pixels or a box without room cannot be fitted: the
    // scale would come from a division by zero or be no scale at all.
    if (w <= 0 || h <= 0 || BW <= 0 || BH <= 0)
        return QSize();
    // The sums are formed in 64 bits and clamped to int32, so very large bands cannot wrap round
    // to a small or negative size.
    const double s = FrameScale(w, h, BW, BH, AddedWidth, AddedHeight);
    const int32_t W = SaturateToInt32(int64_t(AddedWidth) + ScaledSide(w, s));
    const int32_t H = SaturateToInt32(int64_t(AddedHeight) + ScaledSide(h, s));
    // A frame wider than the box leaves the photo no room.
    if (s <= 0 || W <= 0 || H <= 0)
        return QSize();
    return QSize(W, H);
}

TBatchFramer::TRenderedFrame TBatchFramer::RenderFrame(TFrameMakerBase& Maker, QSize Output)
{
    TRenderedFrame frame;
    frame.Output = Output;
    // The size is set before Render and the bands are read after it, so they are the ones the
    // generator gave for this size.
    Maker.SetWidth(Output.width());
    Maker.SetHeight(Output.height());
    Maker.Render(frame.Picture);
    frame.LeftBand = Maker.GetLeftBand();
    frame.TopBand = Maker.GetTopBand();
    frame.AddedWidth = Maker.GetAddedWidth();
    frame.AddedHeight = Maker.GetAddedHeight();
    return frame;
}

QImage TBatchFramer::ComposeFramed(QImage Photo, const TRenderedFrame& Frame)
{
    const int32_t W = Frame.Output.width();
    const int32_t H = Frame.Output.height();
    // For an 800 x 400 output with bands of 50 at the left and 25 at the top that add 100 x 50,
    // the opening is 700 x 350 at (50, 25).
    const QRectF opening(Frame.LeftBand, Frame.TopBand, double(W) - Frame.AddedWidth,
                         double(H) - Frame.AddedHeight);
    ReduceFor(Photo, opening);
    QImage output = NewBitmap(W, H);
    QPainter painter(&output);
    SetInterpolationMode(painter, TInterpolation::HighQuality);
    DrawBitmap(painter, Photo, opening, Photo.rect());
    // The photo is let go before the frame is drawn over it, and the frame hides the photo
    // wherever the frame is opaque.
    Photo = QImage();
    DrawBitmap(painter, Frame.Picture, QRectF(0, 0, W, H), QRect(0, 0, W, H));
    return output;
}

std::unique_ptr<TFrameMakerBase> TBatchFramer::LoadFrame(const QString& FrameFile)
{
    try {
        // The output size follows from the frame's bands, for every photo.
        return LoadKnownFrameMaker(FrameFile, 0, 0);
    } catch (const EFOpenError&) {
        // EFOpenError and EPictureTooLarge are caught before std::exception because they already
        // name the file, so they are passed on unchanged.
        throw;
    } catch (const EPictureTooLarge&) {
        // The decode budget's own message names the file and says why.
        throw;
    } catch (const std::exception&) {
        throw EFOpenError(FileMessage("Cannot read the frame file %1", FrameFile));
    }
}

void TBatchFramer::CheckPngFrame(const QImage& PngFrame, const QString& FileName)
{
    if (PngFrame.isNull())
        throw UnreadablePicture(FileName);
}

void TBatchFramer::CheckPhoto(const QImage& Photo)
{
    if (Photo.isNull())
        throw EPhotoSkipped("the photo cannot be read");
}

void TBatchFramer::CheckOpened(const TPictureFile& File)
{
    switch (File.OpenError()) {
    case 0:
        return;
    case ENOENT:
    case ENOTDIR:
        throw EPhotoSkipped("the photo does not exist");
    case EACCES:
    case EPERM:
        throw EPhotoSkipped("the photo may not be read");
    default:
        throw EPhotoSkipped("the photo cannot be read");
    }
}

QImage TBatchFramer::ReadPhoto(TPictureFile& File,
                               const std::function<void(const TDecodeCost&)>& Charge)
{
    QImage photo = File.Decode(Charge);
    // The decoders make up the part of the picture that is missing.
    if (File.Damaged())
        throw EPhotoSkipped("the photo is damaged");
    CheckPhoto(photo);
    return photo;
}

TBatchFramer::TBands TBatchFramer::BandsOf(const TFrameMakerBase& Maker)
{
    return TBands{Maker.GetAddedWidth(), Maker.GetAddedHeight()};
}

void TBatchFramer::CheckBands(const TBands& Bands, QSize Photo, int32_t BW, int32_t BH)
{
    // Bands of negative width would place the photo outside the frame's
    // opening.
    if (Bands.AddedWidth < 0 || Bands.AddedHeight < 0)
        throw EPhotoSkipped("band width out of range");
    if (Photo.width() <= 0 || Photo.height() <= 0 || BW <= 0 || BH <= 0)
        return;
    // Bands that add as much as the box's limiting side, for example 800 in width for a 1000 x 500
    // photo into 800 x 600, give a scale of 0 or less.
    if (FrameScale(Photo.width(), Photo.height(), BW, BH, Bands.AddedWidth, Bands.AddedHeight) <= 0)
        throw EPhotoSkipped("the frame leaves no room in the box");
    CheckOutputSize(MakerOutputSize(Photo.width(), Photo.height(), BW, BH, Bands.AddedWidth,
                                    Bands.AddedHeight));
}

void TBatchFramer::CheckOutputSize(QSize Output)
{
    if (!JpegHolds(Output))
        throw EPhotoSkipped(QStringLiteral("the output of %1 x %2 pixels is too large for JPEG")
                                .arg(Output.width())
                                .arg(Output.height())
                                .toStdString());
}

QImage TBatchFramer::CheckedOutput(QImage Output)
{
    if (Output.isNull())
        throw EPhotoSkipped("the output would have no pixels");
    CheckOutputSize(Output.size());
    return Output;
}

QRectF TBatchFramer::PreviewRect(int32_t w, int32_t h, int32_t bw, int32_t bh)
{
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return QRectF();
    const TExtended sw = XDiv(w, bw);
    const TExtended sh = XDiv(h, bh);
    // The larger ratio is below 1 for a photo smaller than the box, which is then enlarged: 100 x
    // 50 into 200 x 200 gives s = 0.5 and a drawn size of 200 x 100 at (0, 50).
    const double s = static_cast<double>(sw > sh ? sw : sh);
    const int32_t dw = XTrunc(XDiv(w, s));
    const int32_t dh = XTrunc(XDiv(h, s));
    const int32_t x = XTrunc(XDiv(double(bw) - dw, 2));
    const int32_t y = XTrunc(XDiv(double(bh) - dh, 2));
    return QRectF(x, y, dw, dh);
}

QString TBatchFramer::OutputName(const QString& Photo, bool Overwrite, const QString& Prefix)
{
    if (Overwrite)
        return Photo;
    // For a bare name lastIndexOf gives -1, so the prefix goes in front of the whole name;
    // "/a/b.jpg" with the prefix "f_" gives "/a/f_b.jpg".
    const qsizetype separator = Photo.lastIndexOf(u'/');
    return Photo.left(separator + 1) + Prefix + Photo.mid(separator + 1);
}

QByteArray TBatchFramer::EncodeJpeg(const QImage& Output,
                                    const std::function<void(int Top, int End)>& Rows)
{
    return EncodeImageBytes(Output, "image/jpeg", 100, Rows);
}

bool TBatchFramer::WriteJpegBytes(const QByteArray& Jpeg, const QString& FileName, QString* Detail)
{
    // Empty bytes are refused without touching the file, and Detail is left as it was.
    if (Jpeg.isEmpty())
        return false;
    return WriteFileAtomically(FileName, Jpeg, Detail);
}
