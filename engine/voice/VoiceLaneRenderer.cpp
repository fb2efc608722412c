// The lanes' vectors can be wider than one SSE register; they only ever pass between functions of this file, all
// compiled alike, so the note that their calling convention would differ from an AVX build's does not concern them.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#define VORZEL_LANE_ISA sse2
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/voice/lanes/VoiceLaneRenderLoop.h"

namespace vorzel
{

bool VoiceEngine::lanesCanRender() const noexcept
{
    int sounding = 0;
    for (size_t v = 0; v < voices.size(); ++v)
    {
        if (! voices[v].active)
            continue;
        if (! voiceBlocks[v].steadyPitch)
            return false; // a glide or a pitch envelope moves its frequency sample by sample
        ++sounding;
    }
    return sounding > 1;
}

lanes::LaneContext VoiceEngine::prepareLaneContext() noexcept
{
    crushTable.setSteps (settings.crushSteps);
    ++laneBlocks;
    const auto laneSlot = [] (const SlotView& view) {
        return lanes::LaneSlot { view.table, view.loaded, view.lastFrame, view.gritSteps };
    };
    return { settings, laneSlot (slotA), laneSlot (slotB), curveA.data(), curveB.data(), crushTable, random, sampleRate };
}

void VoiceEngine::renderSamplesInLanesSse2 (float* __restrict left, float* __restrict right, int n) noexcept
{
    const auto context = prepareLaneContext();
    // Two lanes: a vector of two doubles fills one SSE register.
    lanes::sse2::renderVoices<2> (
        voices, voiceBlocks, context, [this] (StereoSample sum) { return busSample (sum); }, left, right, n);
}

} // namespace vorzel
