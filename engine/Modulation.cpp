/*
 * Turns a voice's note and its modulation sources into a frequency. Pitch offsets become factors
 * of the form 2^(semitones / 12) or 2^(cents / 1200), so voiceFrequency can simply multiply them.
 * Phases, envelope level and glide progress live with the caller and move on with each advance or
 * tick call, so each should be called once per step.
 */
#include "engine/Modulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorzel
{

double noteFrequency (int note) noexcept
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

double noteDetune (int note, float uniDetune) noexcept
{
    // Unsigned arithmetic wraps on overflow, so a note gives the same result each time. The mask
    // leaves 31 bits, which the next step scales to 0..1 and then to -1..1.
    std::uint32_t x = static_cast<std::uint32_t> (note) * 1664525u + 1013904223u;
    x &= 0x7FFFFFFFu;
    const float r = 2.0f * (static_cast<float> (x) * 4.656612873077393e-10f) - 1.0f;
    const float cents = r * uniDetune;
    return std::pow (2.0, static_cast<double> (cents) / 1200.0);
}

float advanceVoiceLfo (double& phase, float rateHz, double sampleRate) noexcept
{
    phase = phase + rateHz / sampleRate;
    if (phase > 1.0)
        phase = phase - 1.0;
    return static_cast<float> (std::sin (twoPi * phase));
}

float pitchEnvelopeFactor (float pitchEnvDecay, float dt) noexcept
{
    // Applied at each sample for the whole decay time, this factor leaves e^-5, about 0.7 % of the
    // starting level.
    return std::exp (-5.0f * dt / std::max (pitchEnvDecay, 0.001f));
}

void tickPitchEnvelope (Voice& voice, float factor) noexcept
{
    if (voice.pitchEnvDone)
        return;

    voice.pitchEnvLevel = voice.pitchEnvLevel * factor;
    if (voice.pitchEnvLevel < 0.0001f)
    {
        // An exact zero lets pitchEnvelopeMultiplier take its shortcut; the flag must be cleared
        // to start the envelope again.
        voice.pitchEnvLevel = 0.0f;
        voice.pitchEnvDone = true;
    }
}

double pitchEnvelopeMultiplier (const Voice& voice, float pitchEnvAmt) noexcept
{
    const double semitones = static_cast<double> (pitchEnvAmt) * static_cast<double> (voice.pitchEnvLevel);
    if (semitones == 0.0)
        return 1.0; // exactly 2^0: a finished envelope or a zero amount costs nothing
    return std::pow (2.0, semitones / 12.0);
}

double detuneFactor (float detuneCents) noexcept
{
    return std::pow (2.0, static_cast<double> (detuneCents) / 1200.0);
}

double advancePitchLfo (double& phase, int n, float rateHz, float depthSemitones, double sampleRate) noexcept
{
    phase = phase + n * 0.5 * rateHz / sampleRate;
    if (phase > 1.0)
        phase = phase - 1.0;

    const float value = static_cast<float> (std::sin (twoPi * phase));
    return std::pow (2.0, static_cast<double> (depthSemitones) * static_cast<double> (value) / 12.0);
}

double advanceGlide (Voice& voice, float glideSeconds, float dt) noexcept
{
    if (voice.glideProgress < 1.0f && glideSeconds > 0.001f)
    {
        voice.glideProgress = std::min (voice.glideProgress + dt / glideSeconds, 1.0f);
        // Interpolating logarithms makes the glide even in pitch: halfway from 110 to 440 Hz is
        // 220, not 275. The floor of 1 Hz keeps the logarithm finite.
        const double ls = std::log (std::max (voice.glideStartHz, 1.0));
        const double lt = std::log (std::max (voice.targetHz, 1.0));
        return std::exp (ls + (lt - ls) * static_cast<double> (voice.glideProgress));
    }

    return voice.targetHz;
}

double voiceFrequency (Voice& voice, double pitchLfoMultiplier, const PitchSettings& s, float dt) noexcept
{
    const double hz = advanceGlide (voice, s.glideSeconds, dt);
    return s.noteDetuneFactor * (s.detuneFactor * hz) * pitchLfoMultiplier * pitchEnvelopeMultiplier (voice, s.pitchEnvAmt);
}

} // namespace vorzel
