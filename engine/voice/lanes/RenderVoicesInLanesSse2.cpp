// The voices in lanes compiled for SSE2, which every x86-64 processor has. The lanes' vectors can be wider than
// one SSE register; they only ever pass between functions of this file, all compiled alike, so the note that their
// calling convention would differ from an AVX build's does not concern them.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engine/voice/RenderVoices.h"

#define VORZEL_LANE_ISA sse2
#include "engine/voice/lanes/VoiceLaneRenderLoop.h"

namespace vorzel::lanes
{

void renderVoicesInLanesSse2 (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                              float* __restrict right, int n) noexcept
{
    sse2::renderVoices<2> (voices, blocks, context, left, right, n);
}

} // namespace vorzel::lanes
