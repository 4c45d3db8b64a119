/*
 * Draws a text object's string with a gradient brush into its rectangle. Draw serves the screen
 * and DrawScaled serves export, and both end in DrawText with an em size in pixels taken from the
 * font. SetText and SetTextAt copy the font settings and the text through TakeText, then move the
 * rectangle through SetBounds, so the region and the owner's repaint follow the new content.
 */
#include "TextClass.h"

#include "ExtMath.h"
#include "GdiDraw.h"

TTextClass::TTextClass(QWidget* owner)
    : TRectBase(owner), FontOption(std::make_unique<TFontOption>())
{
    // Text objects resize width and height independently, so ResizeRect moves only each handle's
    // own sides for them.
    KeepAspect = false;
}

TTextClass::~TTextClass() = default;

namespace {

// The font's size in points, taken as pixels; a font set by pixel size keeps
// that size.
double FontSizeValue(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font with neither a point size nor a pixel size yields 0, and DrawText then draws nothing.
    return font.pixelSize() > 0 ? font.pixelSize() : 0.0;
}

} // namespace

void TTextClass::Draw(QPainter& g)
{
    DrawText(g, QRectF(X, Y, Width, Height), FontSizeValue(FontOption->Font));
}

void TTextClass::DrawScaled(QPainter& g, int offsetX, int offsetY, double scale)
{
    const double size = FontSizeValue(FontOption->Font);
    if (scale < 0) {
        // Like the pictures: a negative scale draws at the original size.
        DrawText(g, QRectF(X - offsetX, Y - offsetY, Width, Height), size);
        return;
    }
    // The offset is subtracted before scaling, so the export origin (offsetX, offsetY) lands at 0
    // and every coordinate and size shrinks or grows by the same factor.
    const QRectF layout(double(XMul(X - offsetX, scale)), double(XMul(Y - offsetY, scale)),
                        double(XMul(Width, scale)), double(XMul(Height, scale)));
    DrawText(g, layout, double(XMul(size, scale)));
}

void TTextClass::DrawText(QPainter& g, const QRectF& layout, double emPixels)
{
    // A zero em, from a sizeless font or a zero scale, leaves nothing to draw.
    if (emPixels <= 0)
        return;
    // The font is rebuilt at the given pixel em for the painter's device, so screen drawing and
    // scaled export share one path.
    const QFont font = MakePixelFont(TrimFamilyName(FontOption->Font.family()), emPixels,
                                     FontOption->StyleSum(), g.device());
    const QBrush brush =
        MakeLinearGradientBrush(layout, ColorRefToColor(FontOption->Color1),
                                ColorRefToColor(FontOption->Color2), FontOption->Angle);
    DrawStringInRect(g, Text, font, layout, brush);
}

void TTextClass::SetText(const QString& text, const TFontOption& option, int width, int height)
{
    TakeText(text, option);
    // Keeps the current position; only the size changes.
    SetBounds(TGPRect{X, Y, width, height});
}

void TTextClass::SetTextAt(const QString& text, const TFontOption& option, int width, int height,
                           int x, int y)
{
    TakeText(text, option);
    SetBounds(TGPRect{x, y, width, height});
}

void TTextClass::TakeText(const QString& text, const TFontOption& option)
{
    // Copied field by field, so nothing keeps a reference to the caller's option object.
    FontOption->Font = option.Font;
    FontOption->SetColor1(option.Color1);
    FontOption->SetColor2(option.Color2);
    FontOption->SetAngle(option.Angle);
    Text = text;
}
