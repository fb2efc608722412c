#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/voice/RenderContext.h"
#include "engine/voice/Voice.h"
#include "engine/voice/lanes/VoiceLaneStep.h"

#include <array>

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** Adds the lanes' outputs to the sum one lane after the other, left and right side by side; a lane that adds
    nothing adds -0, which leaves every sum as it is. */
template <typename F, typename I> VORZEL_ALWAYS_INLINE void addInVoiceOrder (StereoSample& sum, F left, F right, I adds) noexcept
{
    const F nothing = splat<F> (-0.0f);
    left = adds ? left : nothing;
    right = adds ? right : nothing;
    if constexpr (sizeof (F) == 4 * sizeof (float))
    {
        typedef float Pair __attribute__ ((vector_size (2 * sizeof (float))));
        const F low = __builtin_shufflevector (left, right, 0, 4, 1, 5);  // L0 R0 L1 R1
        const F high = __builtin_shufflevector (left, right, 2, 6, 3, 7); // L2 R2 L3 R3
        Pair total { sum.left, sum.right };
        total = total + __builtin_shufflevector (low, low, 0, 1);
        total = total + __builtin_shufflevector (low, low, 2, 3);
        total = total + __builtin_shufflevector (high, high, 0, 1);
        total = total + __builtin_shufflevector (high, high, 2, 3);
        sum = { total[0], total[1] };
    }
    else
    {
        for (std::size_t l = 0; l < sizeof (F) / sizeof (float); ++l)
        {
            sum.left += left[l];
            sum.right += right[l];
        }
    }
}

/** Renders n samples of the sounding voices in groups of W lanes: each sample's voice sum (from +0, the voices in
    index order) goes through the bus (noise, soft clip, the global filter) into left and right. `blocks[v]` holds
    voice v's phase increments for the block. */
template <int W>
void renderVoices (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                   float* __restrict right, int n) noexcept
{
    using Group = VoiceLaneGroup<W>;
    using Step = VoiceLaneStep<W>;

    // The sounding voices in index order, W to a group (lane order is voice order).
    std::array<Group, (numVoices + W - 1) / W> groups {};
    size_t numGroups = 0;
    for (size_t v = 0; v < voices.size(); ++v)
    {
        if (! voices[v].active)
            continue;
        if (groups[numGroups].count == W)
            ++numGroups;
        groups[numGroups].add (voices[v], blocks[v].incrementA, blocks[v].incrementB);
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
            addInVoiceOrder (sum, out.left, out.right, out.adds);
        }
        const StereoSample sample = busSample (sum, context);
        left[i] = sample.left;
        right[i] = sample.right;
    }

    for (size_t k = 0; k < numGroups; ++k)
        groups[k].store();
}

} // namespace vorzel::lanes::VORZEL_LANE_ISA
