/*
 * Draws a simple frame as three even-odd fills on a new bitmap: the outer edge ring running
 * OutEdge pixels in from the border, the band from there to the opening, and the inner edge ring,
 * InnerEdge pixels wide, inside the opening. AddOpening insets and shapes each opening. The
 * Get*Path methods build the rings from it, and MakeBrush gives each ring its colour or texture.
 * Loading and saving carry the same fields through a 40-byte record, followed by the encoded
 * texture only when UseTexture is set.
 */
#include "SimapleFrameMaker.h"

#include "Bitmaps.h"
#include "FrameRecord.h"
#include "PictureDecoder.h"

#include <QPainter>

#include <vector>

namespace {

// The 40-byte record of a simple frame file.
constexpr int kRecordSize = 40;
// Byte offsets of the fields; bytes 26, 27, 38 and 39 are never written and stay 0.
constexpr int kFrameWidth = 0;
constexpr int kFrameHeight = 4;
constexpr int kInnerEdge = 8;
constexpr int kInnerEdgeColor = 12;
constexpr int kOutEdge = 16;
constexpr int kOutEdgeColor = 20;
constexpr int kShape = 24;
constexpr int kUseTexture = 25;
constexpr int kBackColor = 28;
constexpr int kTextureCount = 32;
constexpr int kFileWord = 36;

} // namespace

int32_t TSimapleFrameMaker::GetAddedWidth() const
{
    // Both sides carry the outer edge, inner edge and band, so the sum is doubled: edges of 2 and
    // 3 with a band of 10 add 30, saturating rather than wrapping.
    return SaturateToInt32(2 * (int64_t(OutEdge) + InnerEdge + FrameWidth));
}

int32_t TSimapleFrameMaker::GetAddedHeight() const
{
    return SaturateToInt32(2 * (int64_t(OutEdge) + InnerEdge + FrameHeight));
}

int32_t TSimapleFrameMaker::GetTopBand() const
{
    // One side only, 15 for edges of 2 and 3 and a band of 10.
    return SaturateToInt32(int64_t(OutEdge) + InnerEdge + FrameHeight);
}

int32_t TSimapleFrameMaker::GetLeftBand() const
{
    return SaturateToInt32(int64_t(OutEdge) + InnerEdge + FrameWidth);
}

void TSimapleFrameMaker::AddOpening(TGPPath& Path, int64_t K) const
{
    // Sums of file fields may leave the 32-bit range: work in 64 bits and
    // doubles, which hold them exactly.
    const double left = double(K + FrameWidth);
    const double top = double(K + FrameHeight);
    const double right = double(int64_t(Width) - K - FrameWidth);
    const double bottom = double(int64_t(Height) - K - FrameHeight);
    // With Width 100, K 5 and FrameWidth 10, left is 15 and right 85, a box 70 wide; a large inset
    // can make the size negative, which only the diamond case checks.
    const QRectF box(left, top, right - left, bottom - top);
    switch (Shape) {
    case shRectangle:
        Path.AddRectangle(box);
        break;
    case shEllipse:
        Path.AddEllipse(box);
        break;
    case shDiamond: {
        // Without a positive width and height the diamond adds no figure.
        if (!(right > left) || !(bottom > top))
            break;
        // Single-precision vertices; an odd size puts the middle on .5.
        const float midX = float(Width) / 2.0f;
        const float midY = float(Height) / 2.0f;
        Path.AddPolygon({QPointF(float(left), midY), QPointF(midX, float(top)),
                         QPointF(float(right), midY), QPointF(midX, float(bottom))});
        break;
    }
    default:
        break;
    }
}

void TSimapleFrameMaker::GetOuterEdgePath(std::unique_ptr<TGPPath>& Path)
{
    Path = std::make_unique<TGPPath>(TFillMode::Alternate);
    const int64_t o = OutEdge;
    // Only the ring between the whole bitmap and the rectangle inset by OutEdge is drawn: for 100
    // x 80 with OutEdge 4, the inner rectangle is 92 x 72 at (4, 4).
    Path->AddRectangle(QRectF(0, 0, Width, Height));
    Path->AddRectangle(QRectF(double(o), double(o), double(Width - 2 * o), double(Height - 2 * o)));
}

void TSimapleFrameMaker::GetBandPath(std::unique_ptr<TGPPath>& Path)
{
    Path = std::make_unique<TGPPath>(TFillMode::Alternate);
    // Shapes past the diamond leave this path empty, so only the outer edge is painted.
    if (Shape > shDiamond)
        return;
    const int64_t o = OutEdge;
    Path->AddRectangle(QRectF(double(o), double(o), double(Width - 2 * o), double(Height - 2 * o)));
    AddOpening(*Path, o);
}

void TSimapleFrameMaker::GetInnerEdgePath(std::unique_ptr<TGPPath>& Path)
{
    Path = std::make_unique<TGPPath>(TFillMode::Alternate);
    if (Shape > shDiamond)
        return;
    // The ring runs from the opening inset by OutEdge to the one InnerEdge further in, so it lies
    // inside the band's opening.
    AddOpening(*Path, OutEdge);
    AddOpening(*Path, int64_t(OutEdge) + InnerEdge);
}

void TSimapleFrameMaker::MakePen(std::unique_ptr<QPen>& Pen, uint16_t Kind)
{
    if (Kind == pkOutEdge)
        Pen = std::make_unique<QPen>(MakeSolidPen(ColorRefToColor(OutEdgeColor), OutEdge));
    else if (Kind == pkInnerEdge)
        Pen = std::make_unique<QPen>(MakeSolidPen(ColorRefToColor(InnerEdgeColor), InnerEdge));
}

void TSimapleFrameMaker::MakeBrush(std::unique_ptr<QBrush>& Brush, uint16_t Kind) const
{
    // Reset first, so an unknown kind leaves Brush empty rather than holding an older brush.
    Brush.reset();
    switch (Kind) {
    case bkOutEdge:
        Brush = std::make_unique<QBrush>(MakeSolidBrush(ColorRefToColor(OutEdgeColor)));
        break;
    case bkBand:
        // Without a usable texture the brush fills nothing and the band
        // stays transparent.
        Brush = std::make_unique<QBrush>(UseTexture ? MakeTextureBrush(Texture)
                                                    : MakeSolidBrush(ColorRefToColor(BackColor)));
        break;
    case bkInnerEdge:
        Brush = std::make_unique<QBrush>(MakeSolidBrush(ColorRefToColor(InnerEdgeColor)));
        break;
    default:
        break;
    }
}

void TSimapleFrameMaker::Render(QImage& Bitmap)
{
    // The old picture is released before the new one is allocated; if none can be made, Bitmap
    // stays null.
    Bitmap = QImage();
    Bitmap = NewBitmap(Width, Height);
    if (Bitmap.isNull())
        return;
    QPainter g(&Bitmap);

    std::unique_ptr<QBrush> outBrush, bandBrush, innerBrush;
    MakeBrush(outBrush, bkOutEdge);
    MakeBrush(bandBrush, bkBand);
    MakeBrush(innerBrush, bkInnerEdge);

    std::unique_ptr<TGPPath> outPath, bandPath, innerPath;
    GetOuterEdgePath(outPath);
    GetBandPath(bandPath);
    GetInnerEdgePath(innerPath);

    FillPath(g, *outPath, *outBrush);
    FillPath(g, *bandPath, *bandBrush);
    FillPath(g, *innerPath, *innerBrush);
}

void TSimapleFrameMaker::LoadTextureFromStream(TMemoryStream& Stream)
{
    Texture = QImage();
    Texture = DecodeImageBytes(Stream.data());
}

QImage TSimapleFrameMaker::GetTexture() const
{
    // Texture is kept while UseTexture is off, so turning it back on restores it.
    return UseTexture ? Texture : QImage();
}

void TSimapleFrameMaker::LoadFromFile(const QString& FileName)
{
    std::unique_ptr<TFileStreamW> file = OpenFrameFile(FileName);
    TFrameRecord record(kRecordSize);
    file->ReadBuffer(record.Data(), kRecordSize);

    FrameWidth = record.GetInt32(kFrameWidth);
    FrameHeight = record.GetInt32(kFrameHeight);
    InnerEdge = record.GetInt32(kInnerEdge);
    InnerEdgeColor = record.GetUInt32(kInnerEdgeColor);
    OutEdge = record.GetInt32(kOutEdge);
    OutEdgeColor = record.GetUInt32(kOutEdgeColor);
    Shape = record.GetByte(kShape);
    // Any non-zero byte sets UseTexture; a save writes it back as 1.
    UseTexture = record.GetByte(kUseTexture) != 0;
    BackColor = record.GetUInt32(kBackColor);
    FileWord = record.GetUInt16(kFileWord);

    // Without the flag no picture is read and Texture keeps what it held; with it, the record's
    // byte count is read within this file's load budget.
    if (UseTexture) {
        TDecodeBudget budget = NewLoadBudget(FileName);
        Texture = ReadFramePicture(*file, record.GetUInt32(kTextureCount), budget);
    }
}

void TSimapleFrameMaker::SaveToFile(const QString& FileName)
{
    std::vector<QByteArray> pictures;
    if (UseTexture)
        pictures.push_back(EncodeFramePicture(Texture));
    // The stored count is the encoded texture's length, 0 with no texture, which tells a loader
    // how many bytes follow the record.
    const uint32_t count = pictures.empty() ? 0 : uint32_t(pictures.front().size());

    TFrameRecord record(kRecordSize);
    record.PutInt32(kFrameWidth, FrameWidth);
    record.PutInt32(kFrameHeight, FrameHeight);
    record.PutInt32(kInnerEdge, InnerEdge);
    record.PutUInt32(kInnerEdgeColor, InnerEdgeColor);
    record.PutInt32(kOutEdge, OutEdge);
    record.PutUInt32(kOutEdgeColor, OutEdgeColor);
    record.PutByte(kShape, Shape);
    record.PutByte(kUseTexture, UseTexture ? 1 : 0);
    record.PutUInt32(kBackColor, BackColor);
    record.PutUInt32(kTextureCount, count);
    // FileWord has no setter: a value read from a file is written back unchanged, and a new frame
    // writes 0.
    record.PutUInt16(kFileWord, FileWord);
    WriteFrameFile(FileName, ftSimple, record.Bytes(), pictures);
}
