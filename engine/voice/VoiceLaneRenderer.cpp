// The lanes' vectors are wider than one SSE register and only ever pass between functions of this file, all
// compiled alike: the note that their calling convention would differ from an AVX build's does not concern them.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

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

// Four lanes: SSE2, which every x86-64 processor has.
template void VoiceEngine::renderSamplesInLanes<4> (float* __restrict, float* __restrict, int) noexcept;

} // namespace vorzel
