#include "engine/voice/RenderVoices.h"
#include "engine/voice/VoiceStep.h"

#include <algorithm>

namespace vorzel
{

void renderVoicesOneByOne (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                           float* __restrict right, int n) noexcept
{
    if (context.settings.jumpProb > 0.0f)
    {
        // Random jumps draw from the generator in sample order, voice after voice, and each sample's noise draws
        // follow its voices' draws: render sample by sample.
        for (int i = 0; i < n; ++i)
        {
            StereoSample sum;
            for (size_t v = 0; v < voices.size(); ++v)
            {
                auto& voice = voices[v];
                if (! voice.active)
                    continue; // an inactive voice adds exactly 0
                const auto out = stepVoice (voice, blocks[v], context);
                sum.left += out.left;
                sum.right += out.right;
            }
            const auto sample = busSample (sum, context);
            left[i] = sample.left;
            right[i] = sample.right;
        }
        return;
    }

    // Without jumps no voice draws a random number, so each voice can render its whole block in one go; each
    // sample's sum still adds the voices in index order, starting from 0.
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];
        const auto& block = blocks[v];
        for (int i = 0; i < n && voice.active; ++i)
        {
            const auto out = stepVoice (voice, block, context);
            left[i] += out.left;
            right[i] += out.right;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const auto sample = busSample ({ left[i], right[i] }, context);
        left[i] = sample.left;
        right[i] = sample.right;
    }
}

} // namespace vorzel
