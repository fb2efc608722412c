#pragma once

#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/voice/lanes/VoiceLaneStep.h"

namespace vorzel
{

template <int W> void VoiceEngine::renderSamplesInLanes (float* __restrict left, float* __restrict right, int n) noexcept
{
    using Group = lanes::VoiceLaneGroup<W>;
    using Step = lanes::VoiceLaneStep<W>;

    crushTable.setSteps (settings.crushSteps);
    ++laneBlocks;

    // The sounding voices in index order, W to a group: lane order is voice order, so the bus adds the voices and
    // the jumps draw from the generator in the order the voice-by-voice path does.
    std::array<Group, (numVoices + W - 1) / W> groups {};
    size_t numGroups = 0;
    for (size_t v = 0; v < voices.size(); ++v)
    {
        if (! voices[v].active)
            continue;
        if (groups[numGroups].count == W)
            ++numGroups;
        groups[numGroups].add (voices[v], static_cast<int> (v), voiceBlocks[v].incrementA, voiceBlocks[v].incrementB);
    }
    ++numGroups;

    const auto laneSlot = [] (const SlotView& view) { return lanes::LaneSlot { view.table, view.loaded, view.lastFrame, view.gritSteps }; };
    const lanes::LaneContext context { settings,   laneSlot (slotA), laneSlot (slotB), curveA.data(), curveB.data(),
                                       crushTable, random,           sampleRate };

    for (int i = 0; i < n; ++i)
    {
        StereoSample bus;
        for (size_t k = 0; k < numGroups; ++k)
        {
            auto& group = groups[k];
            if (! lanes::any (group.active))
                continue;
            const auto out = Step::step (group, context);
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

    for (size_t k = 0; k < numGroups; ++k)
        groups[k].store();
}

} // namespace vorzel
