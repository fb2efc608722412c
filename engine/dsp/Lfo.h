#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/MathConstants.h"

#include <cmath>

namespace vorzel
{

/** Only the phase step of advanceVoiceLfo (where `live` is set), for an LFO whose value is multiplied by a depth
    of 0. */
template <typename D, typename M> VORZEL_ALWAYS_INLINE void advanceVoiceLfoPhase (D& phase, double increment, M live) noexcept
{
    D next = phase + increment;
    next = next > 1.0 ? next - 1.0 : next;
    phase = live ? next : phase;
}

inline void advanceVoiceLfoPhase (double& phase, double increment) noexcept
{
    advanceVoiceLfoPhase (phase, increment, true);
}

/** A per-voice sine LFO: advances the phase by one sample's increment (rate / sample rate), wrapping once
    above 1 (a phase of exactly 1 stays), and returns sin(2 pi phase) in single precision. */
inline float advanceVoiceLfo (double& phase, double increment) noexcept
{
    advanceVoiceLfoPhase (phase, increment);
    return floatSine (twoPi * phase);
}

/** The same from a rate in Hz and the sample rate. */
float advanceVoiceLfo (double& phase, float rateHz, double sampleRate) noexcept;

/** The block-rate pitch LFO: advances over n samples at half its rate and returns the block's frequency
    multiplier 2^(depth * value / 12). */
double advancePitchLfo (double& phase, int n, float rateHz, float depthSemitones, double sampleRate) noexcept;

/** The block-rate filter LFO: advances its phase over n samples and returns the block's value (-1..1). */
float advanceFilterLfo (double& phase, int numSamples, float rateHz, double sampleRate) noexcept;

} // namespace vorzel
