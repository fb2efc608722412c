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

/** Quantises a read phase to at most max(6, cycleSize) * g steps per cycle, never fewer than 6. */
double gritPhase (double phase, int cycleSize, float g) noexcept;

/** Brings a phase into [0, 1). */
double wrapPhase (double phase) noexcept;

} // namespace vorzel
