#pragma once

namespace vorzel
{

struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};

/** Mid/side pair of two reads of one oscillator; width 0 gives their mean on both sides. */
StereoSample stereoPair (float first, float second, float width) noexcept;

/** One oscillator's contribution to the ring modulator and the mix. */
struct OscillatorOutput
{
    StereoSample sample;    // the stereo pair (silence when the slot is empty)
    bool loaded = false;    // whether the slot holds a table
    float sinePhase = 0.0f; // phase of the sine that stands in for an empty slot in the ring modulator
    float gain = 0.0f;      // velocity times the oscillator's amplitude envelope
};

/** Ring modulation and A/B mix of one voice (ring 0..1, mix 0 = all A, 1 = all B). */
StereoSample ringModAndMix (const OscillatorOutput& a, const OscillatorOutput& b, float ring, float mix) noexcept;

/** The voice bus's soft clip. */
float softClip (float x) noexcept;

/** Grit's number of phase steps per cycle: max(6, max(6, cycleSize) * g truncated), g = (1 - grit)^3. */
int gritSteps (int cycleSize, float g) noexcept;

/** A read phase quantised to `steps` steps per cycle: floor(steps * phase) / steps. */
double gritPhaseWithSteps (double phase, int steps) noexcept;

/** Quantises a read phase to at most max(6, cycleSize) * g steps per cycle, never fewer than 6. */
double gritPhase (double phase, int cycleSize, float g) noexcept;

/** Brings a phase into [0, 1) by whole cycles. */
double wrapPhase (double phase) noexcept;

/** The remainder of x by 1 (as fmod gives it, sign of x kept), in double. */
double unitRemainder (double x) noexcept;

/** The single-precision remainder of x by 1, brought into [0, 1]. */
float wrap01 (float x) noexcept;

/** Bit-depth reduction; 15.9 bits and more pass the sample unchanged. */
float crushSample (float x, float bits) noexcept;

/** The number of quantisation steps 2^bits - 1 of crushSample (0 when the sample passes unchanged). */
float crushSteps (float bits) noexcept;

/** crushSample with its steps worked out beforehand by crushSteps. */
float crushWithSteps (float x, float steps) noexcept;

/** The nearest whole number, halves away from zero, exactly as std::round gives it in single precision. */
float roundHalfAway (float x) noexcept;

} // namespace vorzel
