/*
 * Holds a picture in a TEffectImage and passes drawing, loading and history steps on to it,
 * keeping the object's rectangle in step with the picture. Each load builds a fresh image and
 * swaps it in only after the load call returns, then centres the result in the given box. Effects,
 * undo and redo pass the current size in as doubles and take back the size the image reports, so X
 * and Y stay put.
 */
#include "PicClass.h"

#include "ExtMath.h"

TPicClass::TPicClass(QWidget* owner) : TRectBase(owner), Image(std::make_unique<TEffectImage>()) {}

TPicClass::~TPicClass() = default;

void TPicClass::Draw(QPainter& g)
{
    Image->Draw(g, GetRect());
}

void TPicClass::ApplySize()
{
    Image->ResizeDisplay(Width, Height);
}

void TPicClass::DrawScaled(QPainter& g, int offsetX, int offsetY, double scale)
{
    TGPRect dest{X - offsetX, Y - offsetY, Width, Height};
    // A NaN scale also fails this test and draws unscaled. Example: X 10, offsetX 4, scale 1.5
    // gives dest.X = 6 x 1.5 = 9.
    if (scale >= 0) {
        dest.X = XTrunc(XMul(X - offsetX, scale));
        dest.Y = XTrunc(XMul(Y - offsetY, scale));
        dest.Width = XTrunc(XMul(Width, scale));
        dest.Height = XTrunc(XMul(Height, scale));
    }
    Image->DrawTo(g, dest);
}

void TPicClass::LoadFromFile(const QString& fileName, int boxW, int boxH, const TGPRect& box,
                             bool inset)
{
    // w and h go in as the box and come back as the fitted size that PlaceInBox centres.
    int w = boxW;
    int h = boxH;
    // A new picture starts with a new history: the old entries (colour
    // effects keep copies of the old pixels) must not be undone onto it.
    // The old picture stays when the file cannot be decoded.
    auto image = std::make_unique<TEffectImage>();
    image->LoadFromFileFit(fileName, w, h, inset);
    Image = std::move(image);
    Loaded = true;
    PlaceInBox(w, h, box);
}

void TPicClass::LoadFromImage(const QImage& picture, int boxW, int boxH, const TGPRect& box,
                              bool inset)
{
    int w = boxW;
    int h = boxH;
    auto image = std::make_unique<TEffectImage>();
    image->SetImageFit(picture, w, h, inset);
    Image = std::move(image);
    Loaded = true;
    PlaceInBox(w, h, box);
}

void TPicClass::PlaceInBox(int w, int h, const TGPRect& box)
{
    // Integer division truncates toward zero, as the centring asks.
    SetBounds(TGPRect{box.X + (box.Width - w) / 2, box.Y + (box.Height - h) / 2, w, h});
}

void TPicClass::TakeSize(double w, double h)
{
    SetBounds(TGPRect{X, Y, XTrunc(w), XTrunc(h)});
}

void TPicClass::SetRect(const TGPRect& rect)
{
    SetBounds(rect);
}

QImage* TPicClass::GetBitmap() const
{
    return Image->GetSourceBitmap();
}

void TPicClass::DrawPreview(QPainter& g)
{
    Image->DrawPreview(g, GetRect());
}

bool TPicClass::ApplyEffect(std::unique_ptr<TEffectBase> effect)
{
    // The effect may change the size, so the current size goes in and the returned size is taken
    // back; a quarter turn of 200 x 100 comes back as 100 x 200.
    double w = Width;
    double h = Height;
    const bool recorded = Image->AddEffect(std::move(effect), w, h);
    TakeSize(w, h);
    return recorded;
}

void TPicClass::PreviewEffect(TEffectBase& effect)
{
    double w = Width;
    double h = Height;
    Image->PreviewEffect(effect, w, h);
    TakeSize(w, h);
}

void TPicClass::Undo()
{
    double w = Width;
    double h = Height;
    Image->Undo(w, h);
    TakeSize(w, h);
}

void TPicClass::Redo()
{
    double w = Width;
    double h = Height;
    Image->Redo(w, h);
    TakeSize(w, h);
}
