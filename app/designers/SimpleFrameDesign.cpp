/*
 * Converts a simple frame design to and from the frame generator. MakeGenerator copies each value
 * into a new TSimapleFrameMaker and hands it either the band picture, as a JPEG written into the
 * caller's stream, or the band colour. Save and Preview each build a local stream and then a
 * generator in one statement, so the generator is always released before its stream. FromFile runs
 * the other way: it reads a file into a maker and copies the values back out.
 */
#include "SimpleFrameDesign.h"

#include "FrameMakerBase.h"
#include "FramePreview.h"
#include "MyGdiPlus.h"

std::unique_ptr<TSimapleFrameMaker> TSimpleFrameDesign::MakeGenerator(TMemoryStream& Stream) const
{
    auto maker = std::make_unique<TSimapleFrameMaker>();
    maker->SetOutEdge(OutEdge);
    maker->SetOutEdgeColor(OutEdgeColor);
    maker->SetInnerEdge(InnerEdge);
    maker->SetInnerEdgeColor(InnerEdgeColor);
    maker->SetFrameWidth(FrameWidth);
    maker->SetFrameHeight(FrameHeight);
    maker->SetUseTexture(UsePicture);
    // Only one of texture and colour is handed to the maker, as the flag says.
    if (UsePicture) {
        // The picture goes through JPEG so that the preview shows exactly
        // what the frame file will hold.
        SaveBitmapToJpegStream(BackPicture, Stream);
        maker->LoadTextureFromStream(Stream);
    } else {
        maker->SetBackColor(BackColor);
    }
    maker->SetShape(Shape);
    return maker;
}

TSimpleFrameDesign TSimpleFrameDesign::FromFile(const QString& FileName)
{
    TSimapleFrameMaker maker;
    maker.LoadFromFile(FileName);
    TSimpleFrameDesign design;
    design.OutEdge = maker.GetOutEdge();
    design.OutEdgeColor = maker.GetOutEdgeColor();
    design.InnerEdge = maker.GetInnerEdge();
    design.InnerEdgeColor = maker.GetInnerEdgeColor();
    design.FrameWidth = maker.GetFrameWidth();
    design.FrameHeight = maker.GetFrameHeight();
    design.UsePicture = maker.GetUseTexture();
    if (design.UsePicture)
        design.BackPicture = CopyBitmap(maker.GetTexture());
    else
        design.BackColor = maker.GetBackColor();
    design.Shape = maker.GetShape();
    return design;
}

void TSimpleFrameDesign::Save(const QString& FileName) const
{
    // Declared before the generator, the stream outlives it: the temporary generator is freed at
    // the end of the next statement, and the stream only when the method returns.
    TMemoryStream stream;
    MakeGenerator(stream)->SaveToFile(FileName);
}

QImage TSimpleFrameDesign::Preview(int Width, int Height) const
{
    TMemoryStream stream;
    return RenderOnWhite(*MakeGenerator(stream), Width, Height);
}
