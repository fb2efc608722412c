// The lanes' vectors are wider than one SSE register and only ever pass between functions of this file, all
// compiled alike: the note that their calling convention would differ from an AVX build's does not concern them.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/voice/lanes/VoiceLaneStep.h"

namespace vorzel
{

namespace
{
constexpr int laneWidth = 4;
using LaneGroup = lanes::VoiceLaneGroup<laneWidth>;
using LaneStep = lanes::VoiceLaneStep<laneWidth>;
} // namespace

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

void VoiceEngine::renderSamplesInLanes (float* __restrict left, float* __restrict right, int n) noexcept
{
    crushTable.setSteps (settings.crushSteps);
    ++laneBlocks;

    // The sounding voices in index order, laneWidth to a group: lane order is voice order, so the bus adds the
    // voices and the jumps draw from the generator in the order the voice-by-voice path does.
    std::array<LaneGroup, numVoices / laneWidth> groups {};
    int numGroups = 0;
    for (size_t v = 0; v < voices.size(); ++v)
    {
        if (! voices[v].active)
            continue;
        if (groups[static_cast<size_t> (numGroups)].count == laneWidth)
            ++numGroups;
        groups[static_cast<size_t> (numGroups)].add (voices[v], static_cast<int> (v), voiceBlocks[v].incrementA,
                                                      voiceBlocks[v].incrementB);
    }
    ++numGroups;

    const auto laneSlot = [] (const SlotView& view) { return lanes::LaneSlot { view.table, view.loaded, view.lastFrame, view.gritSteps }; };
    const lanes::LaneContext context { settings,          laneSlot (slotA), laneSlot (slotB), curveA.data(), curveB.data(),
                                       crushTable,        random,           sampleRate };

    for (int i = 0; i < n; ++i)
    {
        StereoSample bus;
        for (int k = 0; k < numGroups; ++k)
        {
            auto& group = groups[static_cast<size_t> (k)];
            if (! lanes::any (group.active))
                continue;
            const auto out = LaneStep::step (group, context);
            for (int l = 0; l < group.count; ++l)
            {
                if (out.adds[l] == 0)
                    continue; // a voice that had ended before this sample adds nothing
                bus.left += out.left[l];
                bus.right += out.right[l];
            }
        }
        bus = busSample (bus);
        left[i] = bus.left;
        right[i] = bus.right;
    }

    for (int k = 0; k < numGroups; ++k)
        groups[static_cast<size_t> (k)].store();
}

} // namespace vorzel
