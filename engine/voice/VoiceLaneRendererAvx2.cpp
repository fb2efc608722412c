// The voices in lanes compiled for AVX2, run only where the processor has it (processorHasAvx2). Everything this file
// shares with the rest of the program is included before the switch to AVX2, so no shared inline function is
// compiled here for AVX2 (the linker could otherwise pick that copy for processors without it); only what is
// defined after the switch (the lanes' templates, in a namespace of their own) is.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/CrushTable.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/Random15.h"
#include "engine/voice/BlockSettings.h"
#include "engine/voice/Voice.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceEngine.h"
#include "engine/voice/lanes/LaneContext.h"
#include "engine/wavetable/WavetableTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

namespace vorzel
{
void VoiceEngine::renderSamplesInLanesAvx2 (float* __restrict left, float* __restrict right, int n) noexcept
{
    const auto context = prepareLaneContext();
    // Four lanes: a vector of four doubles fills one AVX register, as four floats fill one SSE register.
    lanes::avx2::renderVoices<4> (
        voices, voiceBlocks, context, [this] (StereoSample sum) { return busSample (sum); }, left, right, n);
}
} // namespace vorzel

#if defined(VORZEL_LANES_AVX2_SWITCHED)
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#endif
