/*
 * Declares the two mirrors and the two quarter turns as effects. Only the turns derive from
 * TEffectChangeWH, so TEffectImage runs them on the source and swaps width and height, while the
 * flips run on the display.
 */
#pragma once

// Flips and quarter turns.

#include "EffectBase.h"

class TFlipX : public TEffectBase
{
public:
    void Apply(QImage& Image) override;
    void Undo(QImage& Image) override;
    void Redo(QImage& Image) override;
};

class TFlipY : public TEffectBase
{
public:
    void Apply(QImage& Image) override;
    void Undo(QImage& Image) override;
    void Redo(QImage& Image) override;
};

class TRotate90 : public TEffectChangeWH
{
public:
    void Apply(QImage& Image) override;
    void Undo(QImage& Image) override;
    void Redo(QImage& Image) override;
};

class TRotateF90 : public TEffectChangeWH
{
public:
    void Apply(QImage& Image) override;
    void Undo(QImage& Image) override;
    void Redo(QImage& Image) override;
};
