/*
 * Converts between a design and a TOrnateFrameMaker. Save and Preview each build a generator on a
 * local stream that stays alive until they return. FromFile reads a maker's size and tile back
 * into a design.
 */
#include "OrnateFrameDesign.h"

#include "FrameMakerBase.h"
#include "FramePreview.h"
#include "MyGdiPlus.h"

std::unique_ptr<TOrnateFrameMaker> TOrnateFrameDesign::MakeGenerator(TMemoryStream& Stream) const
{
    auto maker = std::make_unique<TOrnateFrameMaker>();
    maker->SetFrameSize(FrameSize);
    // The tile is written into Stream before the maker reads it back from that same stream, so
    // these two calls must stay in this order.
    SaveBitmapToJpegStream(TilePicture, Stream);
    maker->LoadPieceFromStream(Stream);
    return maker;
}

TOrnateFrameDesign TOrnateFrameDesign::FromFile(const QString& FileName)
{
    TOrnateFrameMaker maker;
    maker.LoadFromFile(FileName);
    TOrnateFrameDesign design;
    design.FrameSize = maker.GetFrameSize();
    design.TilePicture = CopyBitmap(maker.GetPiece());
    return design;
}

void TOrnateFrameDesign::Save(const QString& FileName) const
{
    TMemoryStream stream;
    MakeGenerator(stream)->SaveToFile(FileName);
}

QImage TOrnateFrameDesign::Preview(int Width, int Height) const
{
    TMemoryStream stream;
    return RenderOnWhite(*MakeGenerator(stream), Width, Height);
}
