#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/ValueTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorzel
{

using StereoSample = Stereo<float>;

/** Mid/side pair of two reads of one oscillator; width 0 gives their mean on both sides. */
template <typename F> VORZEL_ALWAYS_INLINE Stereo<F> stereoPair (F first, F second, float width) noexcept
{
    const F mid = (first + second) * 0.5f;
    const F side = (first - second) * 0.5f * width;
    return { mid + side, mid - side };
}

/** One oscillator's contribution to the ring modulator and the mix. */
template <typename F> struct OscillatorOutputOf
{
    Stereo<F> sample;    // the stereo pair (silence when the slot is empty)
    bool loaded = false; // whether the slot holds a table
    F sinePhase {};      // phase of the sine that stands in for an empty slot in the ring modulator
    F gain {};           // velocity times the oscillator's amplitude envelope
};
using OscillatorOutput = OscillatorOutputOf<float>;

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

/** Ring modulation and A/B mix of one voice (ring 0..1, mix 0 = all A, 1 = all B), where `live` is set. */
template <typename F, typename M>
VORZEL_ALWAYS_INLINE Stereo<F> ringModAndMix (const OscillatorOutputOf<F>& a, const OscillatorOutputOf<F>& b, const RingMix& m,
                                              M live) noexcept
{
    const float mix = m.mix, ring = m.ring;
    const F dryL = mix * b.gain * b.sample.left + m.oneMinusMix * a.gain * a.sample.left;
    const F dryR = mix * b.gain * b.sample.right + m.oneMinusMix * a.gain * a.sample.right;

    // Without ring modulation the formula below reduces to dry * 1 + 0 * gain * 0, times 1: the dry mix plus
    // a zero (which only turns a -0 into +0), as long as the gains are finite, which they always are.
    if (m.dryOnly)
        return { dryL + 0.0f, dryR + 0.0f };

    F ringL {};
    F ringR {};
    if (m.ringing)
    {
        // An empty slot is replaced by a plain sine as the ring operand.
        const auto sine = [] (float phase) { return std::sin (twoPiF * phase); };
        const F sineA = a.loaded ? F {} : eachLive (live, a.sinePhase, sine);
        const F sineB = b.loaded ? F {} : eachLive (live, b.sinePhase, sine);
        ringL = (a.loaded ? a.sample.left : sineA) * (b.loaded ? b.sample.left : sineB);
        ringR = (a.loaded ? a.sample.right : sineA) * (b.loaded ? b.sample.right : sineB);
    }

    const F ringGain = mix * b.gain + m.oneMinusMix * a.gain;
    return { (dryL * m.oneMinusRing + ringL * ringGain * ring) * m.boost,
             (dryR * m.oneMinusRing + ringR * ringGain * ring) * m.boost };
}

/** The same for one voice from the two controls. */
inline StereoSample ringModAndMix (const OscillatorOutput& a, const OscillatorOutput& b, float ring, float mix) noexcept
{
    return ringModAndMix (a, b, makeRingMix (ring, mix), true);
}

/** The voice bus's soft clip. */
inline float softClip (float x) noexcept
{
    return 0.3f * x / (std::abs (0.3f * x) + 1.0f);
}

/** Grit's number of phase steps per cycle: max(6, max(6, cycleSize) * g truncated), g = (1 - grit)^3. */
int gritSteps (int cycleSize, float g) noexcept;

/** A read phase quantised to `steps` steps per cycle: floor(steps * phase) / steps, where `live` is set. */
template <typename D, typename M> VORZEL_ALWAYS_INLINE D gritPhaseWithSteps (D phase, int steps, M live) noexcept
{
    const double stepsD = static_cast<double> (steps);
    const D x = stepsD * phase;
    // floor of a non-negative value below 2^31 is its truncation, which a conversion does without a call
    const auto usual = (x >= 0.0) && (x < 2147483648.0);
    const D whole = convert<D> (convert<IntsOf<D>> (usual ? x : D {}));
    return scalarWhere (live && ! usual, whole / stepsD, phase, [stepsD] (double p) { return std::floor (stepsD * p) / stepsD; });
}

inline double gritPhaseWithSteps (double phase, int steps) noexcept
{
    return gritPhaseWithSteps (phase, steps, true);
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

/** The same where `live` is set; the usual phase, within [0, 1), is itself. */
template <typename D, typename M> VORZEL_ALWAYS_INLINE D wrapPhase (D phase, M live) noexcept
{
    return scalarWhere (live && ! ((phase >= 0.0) && (phase < 1.0)), phase, phase, [] (double p) { return wrapPhase (p); });
}

/** Moves a phase on by one sample's increment where `live` is set and wraps it at 1 (by one cycle, or by all its
    whole cycles when it moved more than one in one sample); gives where it wrapped. */
template <typename D, typename Increment, typename M>
VORZEL_ALWAYS_INLINE M advancePhase (D& phase, Increment increment, M live) noexcept
{
    phase = live ? phase + increment : phase;
    const M wrapped = live && (phase >= 1.0);
    if (any (wrapped))
    {
        phase = wrapped ? phase - 1.0 : phase;
        phase = scalarWhere (wrapped && (phase >= 1.0), phase, phase, [] (double p) { return p - std::floor (p); });
    }
    return wrapped;
}

/** The remainder of x by 1 (as fmod gives it, sign of x kept), in double, where `live` is set. */
template <typename D, typename M> VORZEL_ALWAYS_INLINE D unitRemainder (D x, M live) noexcept
{
    // The usual cases without a library call: [0, 1) is itself, [1, 2) loses exactly one.
    const auto inUnit = (x >= 0.0) && (x < 1.0);
    const auto inSecond = (x >= 1.0) && (x < 2.0);
    const D r = inSecond ? x - 1.0 : x;
    return scalarWhere (live && ! inUnit && ! inSecond, r, x, [] (double value) { return std::fmod (value, 1.0); });
}

inline double unitRemainder (double x) noexcept
{
    return unitRemainder (x, true);
}

/** The single-precision remainder of x by 1, brought into [0, 1], where `live` is set. */
template <typename F, typename M> VORZEL_ALWAYS_INLINE F wrap01 (F x, M live) noexcept
{
    const auto inUnit = (x >= 0.0f) && (x < 1.0f);
    if (! any (live && ! inUnit))
        return x; // the usual case: every position already within [0, 1)
    // Below 2^23 the fractional part is exact: x minus its truncation, zero keeping the sign of x as fmod does.
    const auto small = absolute (x) < 8388608.0f;
    F r = x - convert<F> (convert<IntsOf<F>> (small ? x : F {}));
    r = r == 0.0f ? copySign (F {}, x) : r;
    r = inUnit ? x : r;
    r = r < 0.0f ? r + 1.0f : r;
    return scalarWhere (live && ! inUnit && ! small, r, x,
                        [] (float value)
                        {
                            const float remainder = std::fmod (value, 1.0f);
                            return remainder < 0.0f ? remainder + 1.0f : remainder;
                        });
}

inline float wrap01 (float x) noexcept
{
    return wrap01 (x, true);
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
