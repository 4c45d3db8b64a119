/*
 * Turns track bar positions into colour effects, making a new object on each call, so every
 * preview and every applied effect is its own object.
 */
#include "AdjustEffects.h"

std::unique_ptr<TColorAdjust> TAdjustEffects::Brightness(int Brightness, int Contrast,
                                                         int GammaPosition)
{
    auto effect = std::make_unique<TColorAdjust>();
    effect->SetContrast(Contrast);
    effect->SetBrightness(Brightness);
    // The gamma position is in hundredths: 250 gives a gamma of 2.5, and a position of 1 gives
    // 0.01.
    effect->SetGamma(double(GammaPosition) / 100.0);
    return effect;
}

std::unique_ptr<TRGBAdjust> TAdjustEffects::ColorBalance(int Red, int Green, int Blue)
{
    auto effect = std::make_unique<TRGBAdjust>();
    effect->SetRed(Red);
    effect->SetBlue(Blue);
    effect->SetGreen(Green);
    return effect;
}

std::unique_ptr<TSaturation> TAdjustEffects::Saturation(int Factor)
{
    auto effect = std::make_unique<TSaturation>();
    effect->SetSaturation(Factor);
    return effect;
}
