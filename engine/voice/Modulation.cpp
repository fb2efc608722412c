/*
 * Works out the frequency a voice plays at for one sample: its glided note frequency times the
 * detune, pitch LFO, pitch envelope and pitch bend factors. voiceFrequency moves the glide on
 * through advanceGlide, so calling it twice for one sample would run the glide too fast. The pitch
 * envelope is only read here; tickPitchEnvelope lowers its level.
 */
#include "engine/voice/Modulation.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

float pitchEnvelopeFactor (float pitchEnvDecay, float dt) noexcept
{
    return std::exp (-5.0f * dt / std::max (pitchEnvDecay, 0.001f));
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

bool isGliding (const Voice& voice, float glideSeconds) noexcept
{
    return voice.glideProgress < 1.0f && glideSeconds > 0.001f;
}

double advanceGlide (Voice& voice, float glideSeconds, float dt) noexcept
{
    if (! isGliding (voice, glideSeconds))
        return voice.targetHz;

    // isGliding has ruled out a glide time near zero, so the division is safe; the min lands on
    // exactly 1, which ends the glide.
    voice.glideProgress = std::min (voice.glideProgress + dt / glideSeconds, 1.0f);

    // The logarithms only change with the glide's ends, which only a note-on sets.
    const auto [ls, lt] =
        voice.caches.glideLogs.get (voice.glideStartHz, voice.targetHz,
                                    [] (double start, double target)
                                    { return std::pair (std::log (std::max (start, 1.0)), std::log (std::max (target, 1.0))); });
    // Interpolating logarithms gives equal musical steps: halfway from 220 to 880 Hz is 440 Hz.
    return std::exp (ls + (lt - ls) * static_cast<double> (voice.glideProgress));
}

double voiceFrequency (Voice& voice, double pitchLfoMultiplier, const PitchSettings& s, float dt) noexcept
{
    const double hz = advanceGlide (voice, s.glideSeconds, dt);
    return s.noteDetuneFactor * (s.detuneFactor * hz) * pitchLfoMultiplier * pitchEnvelopeMultiplier (voice, s.pitchEnvAmt)
           * s.pitchBendMultiplier;
}

} // namespace vorzel
