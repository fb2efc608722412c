#pragma once

#include "engine/dsp/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorzel
{

struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};

/** Mid/side pair of two reads of one oscillator; width 0 gives their mean on both sides. */
inline StereoSample stereoPair (float first, float second, float width) noexcept
{
    const float mid = (first + second) * 0.5f;
    const float side = (first - second) * 0.5f * width;
    return { mid + side, mid - side };
}

/** One oscillator's contribution to the ring modulator and the mix. */
struct OscillatorOutput
{
    StereoSample sample;    // the stereo pair (silence when the slot is empty)
    bool loaded = false;    // whether the slot holds a table
    float sinePhase = 0.0f; // phase of the sine that stands in for an empty slot in the ring modulator
    float gain = 0.0f;      // velocity times the oscillator's amplitude envelope
};

/** The ring modulator's and the mix's controls with what follows from them alone, worked out once per block. */
struct RingMix
{
    float ring = 0.0f, mix = 0.5f;
    float oneMinusMix = 0.5f, oneMinusRing = 1.0f;
    float boost = 1.0f;   // 1 + 0.41419995 ring: full ring modulation is raised by sqrt 2
    bool dryOnly = true;  // ring is +0: the mix alone
    bool ringing = false; // ring > 0: the ring product is formed
};

inline RingMix makeRingMix (float ring, float mix) noexcept
{
    return { ring, mix, 1.0f - mix, 1.0f - ring, 1.0f + 0.41419995f * ring, ring == 0.0f && ! std::signbit (ring), ring > 0.0f };
}

/** Ring modulation and A/B mix of one voice (ring 0..1, mix 0 = all A, 1 = all B). */
inline StereoSample ringModAndMix (const OscillatorOutput& a, const OscillatorOutput& b, const RingMix& m) noexcept
{
    const float mix = m.mix, ring = m.ring;
    const float dryL = mix * b.gain * b.sample.left + m.oneMinusMix * a.gain * a.sample.left;
    const float dryR = mix * b.gain * b.sample.right + m.oneMinusMix * a.gain * a.sample.right;

    // Without ring modulation the formula below reduces to dry * 1 + 0 * gain * 0, times 1: the dry mix plus
    // a zero (which only turns a -0 into +0), as long as the gains are finite, which they always are.
    if (m.dryOnly)
        return { dryL + 0.0f, dryR + 0.0f };

    float ringL = 0.0f;
    float ringR = 0.0f;
    if (m.ringing)
    {
        // An empty slot is replaced by a plain sine as the ring operand.
        const float sineA = a.loaded ? 0.0f : std::sin (twoPiF * a.sinePhase);
        const float sineB = b.loaded ? 0.0f : std::sin (twoPiF * b.sinePhase);
        ringL = (a.loaded ? a.sample.left : sineA) * (b.loaded ? b.sample.left : sineB);
        ringR = (a.loaded ? a.sample.right : sineA) * (b.loaded ? b.sample.right : sineB);
    }

    const float ringGain = mix * b.gain + m.oneMinusMix * a.gain;
    return { (dryL * m.oneMinusRing + ringL * ringGain * ring) * m.boost,
             (dryR * m.oneMinusRing + ringR * ringGain * ring) * m.boost };
}

/** The same from the two controls. */
inline StereoSample ringModAndMix (const OscillatorOutput& a, const OscillatorOutput& b, float ring, float mix) noexcept
{
    return ringModAndMix (a, b, makeRingMix (ring, mix));
}

/** The voice bus's soft clip. */
inline float softClip (float x) noexcept
{
    return 0.3f * x / (std::abs (0.3f * x) + 1.0f);
}

/** Grit's number of phase steps per cycle: max(6, max(6, cycleSize) * g truncated), g = (1 - grit)^3. */
int gritSteps (int cycleSize, float g) noexcept;

/** A read phase quantised to `steps` steps per cycle: floor(steps * phase) / steps. */
inline double gritPhaseWithSteps (double phase, int steps) noexcept
{
    const double x = steps * phase;
    // floor of a non-negative value below 2^52 is its truncation, which the conversion does without a call
    const double whole =
        (x >= 0.0 && x < 4503599627370496.0) ? static_cast<double> (static_cast<std::int64_t> (x)) : std::floor (x);
    return whole / steps;
}

/** Quantises a read phase to at most max(6, cycleSize) * g steps per cycle, never fewer than 6. */
double gritPhase (double phase, int cycleSize, float g) noexcept;

/** Brings a phase into [0, 1) by whole cycles. */
inline double wrapPhase (double phase) noexcept
{
    while (phase < 0.0)
        phase += 1.0;
    while (phase >= 1.0)
        phase -= 1.0;
    return phase;
}

/** The remainder of x by 1 (as fmod gives it, sign of x kept), in double. */
inline double unitRemainder (double x) noexcept
{
    // The usual cases without a library call: [0, 1) is itself, [1, 2) loses exactly one.
    if (x >= 0.0 && x < 1.0)
        return x;
    if (x >= 1.0 && x < 2.0)
        return x - 1.0;
    return std::fmod (x, 1.0);
}

/** The single-precision remainder of x by 1, brought into [0, 1]. */
inline float wrap01 (float x) noexcept
{
    float r;
    if (x >= 0.0f && x < 1.0f)
        r = x;
    else if (std::abs (x) < 8388608.0f)
    {
        // Below 2^23 the fractional part is exact: x minus its truncation, zero keeping the sign of x as fmod does.
        r = x - static_cast<float> (static_cast<std::int32_t> (x));
        if (r == 0.0f)
            r = std::copysign (0.0f, x);
    }
    else
        r = std::fmod (x, 1.0f);

    if (r < 0.0f)
        r = r + 1.0f;
    return r;
}

/** The nearest whole number, halves away from zero, exactly as std::round gives it in single precision. */
inline float roundHalfAway (float x) noexcept
{
    if (! (std::abs (x) < 4194304.0f))
        return std::round (x); // 2^22 and beyond (and NaN): the library's answer

    // Without branches on the fraction: for audio it is as often above a half as below, so a branch would be
    // mispredicted half the time.
    const float whole = static_cast<float> (static_cast<std::int32_t> (x)); // truncated toward zero
    const float fraction = std::abs (x - whole);                            // exact
    const float away = static_cast<float> (fraction >= 0.5f);               // 1 or 0, toward the sign of x
    // The result is whole + away with the sign of x: whole and x share their sign (or whole is 0, which then
    // takes the sign of x as std::round gives it).
    return std::copysign (std::abs (whole) + away, x);
}

/** Bit-depth reduction; 15.9 bits and more pass the sample unchanged. */
float crushSample (float x, float bits) noexcept;

/** The number of quantisation steps 2^bits - 1 of crushSample (0 when the sample passes unchanged). */
float crushSteps (float bits) noexcept;

/** crushSample with its steps worked out beforehand by crushSteps. */
inline float crushWithSteps (float x, float steps) noexcept
{
    if (steps == 0.0f)
        return x; // 16 bits, the default, is off
    return roundHalfAway (x * steps) / steps;
}

} // namespace vorzel
