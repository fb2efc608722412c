#pragma once

#include "engine/voice/Voice.h"
#include "engine/voice/lanes/LaneContext.h"
#include "engine/voice/lanes/VoiceLaneStep.h"

#include <array>

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** Renders n samples of the sounding voices in groups of W lanes: each sample's voice sum (from +0, the voices in
    index order) goes through `bus` (noise, soft clip, the global filter) into left and right. `blocks[v]` holds
    voice v's phase increments for the block. */
template <int W, typename Blocks, typename Bus>
void renderVoices (std::array<Voice, numVoices>& voices, const Blocks& blocks, const LaneContext& context, Bus&& bus,
                   float* __restrict left, float* __restrict right, int n) noexcept
{
    using Group = VoiceLaneGroup<W>;
    using Step = VoiceLaneStep<W>;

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
        groups[numGroups].add (voices[v], static_cast<int> (v), blocks[v].incrementA, blocks[v].incrementB);
    }
    ++numGroups;

    for (int i = 0; i < n; ++i)
    {
        StereoSample sum;
        for (size_t k = 0; k < numGroups; ++k)
        {
            auto& group = groups[k];
            if (! any (group.active))
                continue;
            const auto out = Step::step (group, context);
            for (int l = 0; l < group.count; ++l)
            {
                if (out.adds[l] == 0)
                    continue; // a voice that had ended before this sample adds nothing
                sum.left += out.left[l];
                sum.right += out.right[l];
            }
        }
        const StereoSample sample = bus (sum);
        left[i] = sample.left;
        right[i] = sample.right;
    }

    for (size_t k = 0; k < numGroups; ++k)
        groups[k].store();
}

} // namespace vorzel::lanes::VORZEL_LANE_ISA
