#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/CrushTable.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/OversampledSoftClip.h"
#include "engine/dsp/Random15.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/parameters/Parameters.h"
#include "engine/voice/BlockSettings.h"
#include "engine/voice/Voice.h"
#include "engine/wavetable/BandLimitedTable.h"
#include "engine/wavetable/WavetableTable.h"

#include <array>

namespace vorzel
{

/** A slot as the voices see it during one block. */
struct SlotView
{
    const WavetableTable* table = nullptr;
    bool loaded = false;
    float lastFrame = 0.0f; // numFrames - 1 (0 for an empty table): frame positions 0..1 scale to it
    int gritSteps = 6;
    const BandLimitedTable* bandLimited = nullptr; // read instead of the table when band-limited playback is on
};

/** Per voice and block: the phase increments when the frequency cannot change within the block. */
struct VoiceBlockState
{
    bool steadyPitch = false;
    double incrementA = 0.0, incrementB = 0.0;
};

using Voices = std::array<Voice, numVoices>;
using VoiceBlocks = std::array<VoiceBlockState, numVoices>;

/** What every voice reads during one block, on either path: the block's settings, slot views and curve points
    (copied to where the sample loops keep them at hand), the crush table for its bit depth, the generator the
    jumps and the noise draw from, and what sums the voices (the global filter). */
struct RenderContext
{
    BlockSettings settings;
    SlotView slotA, slotB;
    std::array<float, numCurvePoints> curveA, curveB;
    const CrushTable& crush;
    Random15& random;
    LowpassCascade& globalFilter;
    OversampledSoftClip* cleanClip; // the soft clip at four times the rate (band-limited playback), or nullptr
};

/** One sample of the voice bus: the voices' sum plus noise, soft-clipped, then the global filter when it is on. */
VORZEL_ALWAYS_INLINE StereoSample busSample (StereoSample bus, RenderContext& context) noexcept
{
    const auto& s = context.settings;
    if (s.noiseLevel > 0.0f)
    {
        bus.left += (2.0f * context.random.uniform() - 1.0f) * s.noiseLevel * 0.25f;
        bus.right += (2.0f * context.random.uniform() - 1.0f) * s.noiseLevel * 0.25f;
    }

    if (context.cleanClip != nullptr)
        bus = context.cleanClip->process (bus);
    else
    {
        bus.left = softClip (bus.left);
        bus.right = softClip (bus.right);
    }

    if (s.globalFilter)
        bus = processStereo (context.globalFilter, bus);
    return bus;
}

} // namespace vorzel
