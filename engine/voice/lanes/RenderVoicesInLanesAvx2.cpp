// The voices in lanes compiled for AVX2, run only where the processor has it (processorHasAvx2). Every shared
// header is included before the switch to AVX2, so no shared inline function or template is compiled here for AVX2
// on its own (the linker could otherwise pick that copy for processors without it; the shared steps are folded into
// the lanes' code, which is AVX2 code); only what is defined after the switch (the lanes' templates, in a namespace
// of their own) is. The layering check holds this file to that order.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define VORZEL_INLINE_TARGET __attribute__ ((target ("avx2")))
#endif

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/Curve.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/RenderContext.h"
#include "engine/voice/RenderVoices.h"
#include "engine/voice/Scan.h"
#include "engine/voice/Voice.h"
#include "engine/voice/VoiceStep.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define VORZEL_LANES_AVX2_SWITCHED 1
#endif

#define VORZEL_LANE_ISA avx2
#define VORZEL_LANES_AVX2 1
#include "engine/voice/lanes/LaneVector.h"
#include "engine/voice/lanes/VoiceLaneGroup.h"
#include "engine/voice/lanes/VoiceLaneRenderLoop.h"
#include "engine/voice/lanes/VoiceLaneStep.h"

namespace vorzel::lanes
{

void renderVoicesInLanesAvx2 (Voices& voices, const VoiceBlocks& blocks, RenderContext& context, float* __restrict left,
                              float* __restrict right, int n) noexcept
{
    // Four lanes: a vector of four doubles fills one AVX register, as four floats fill one SSE register.
    avx2::renderVoices<4> (voices, blocks, context, left, right, n);
}

} // namespace vorzel::lanes

#if defined(VORZEL_LANES_AVX2_SWITCHED)
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#endif
