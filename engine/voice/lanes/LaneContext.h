#pragma once

#include "engine/dsp/CrushTable.h"
#include "engine/dsp/Random15.h"
#include "engine/voice/BlockSettings.h"
#include "engine/wavetable/WavetableTable.h"

namespace vorzel::lanes
{

/** A slot as the lanes read it during one block. */
struct LaneSlot
{
    const WavetableTable* table = nullptr;
    bool loaded = false;
    float lastFrame = 0.0f;
    int gritSteps = 6;
};

/** What one sample of every lane group reads and the generator it draws from. */
struct LaneContext
{
    const BlockSettings& settings;
    LaneSlot slotA, slotB;
    const float* curveA; // 32 points each
    const float* curveB;
    const CrushTable& crush;
    Random15& random;
    double sampleRate;
};

} // namespace vorzel::lanes
