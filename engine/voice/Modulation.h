#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/voice/Voice.h"

namespace vorzel
{

/** The pitch envelope's per-sample factor e^(-5 dt / max(decay, 0.001)). */
float pitchEnvelopeFactor (float pitchEnvDecay, float dt) noexcept;

/** Advances a one-shot pitch envelope by one sample where `live` is set (no-op once done). */
template <typename F, typename M> VORZEL_ALWAYS_INLINE void tickPitchEnvelope (F& level, M& done, float factor, M live) noexcept
{
    const M running = live && ! done;
    const F decayed = level * factor;
    const M finished = running && (decayed < 0.0001f);
    level = running ? (finished ? F {} : decayed) : level;
    done = done || finished;
}

inline void tickPitchEnvelope (Voice& voice, float factor) noexcept
{
    tickPitchEnvelope (voice.pitchEnvLevel, voice.pitchEnvDone, factor, true);
}

/** The pitch-envelope frequency factor for the voice's current level. */
double pitchEnvelopeMultiplier (const Voice& voice, float pitchEnvAmt) noexcept;

/** Advances the voice's glide by one sample (when one is running) and returns the glided note frequency. */
double advanceGlide (Voice& voice, float glideSeconds, float dt) noexcept;

/** Whether advanceGlide moves anything: a glide is running and the glide time is above 0.001 s. */
bool isGliding (const Voice& voice, float glideSeconds) noexcept;

/** The fine-tune factor 2^(cents / 1200). */
double detuneFactor (float detuneCents) noexcept;

/** Per-sample inputs of voiceFrequency. */
struct PitchSettings
{
    double noteDetuneFactor; // noteDetune of the voice's note
    double detuneFactor;     // detuneFactor of the detune control
    float pitchEnvAmt;
    float glideSeconds;
    double pitchBendMultiplier; // this block's pitch-wheel factor, exactly 1 without a bend
};

/** The voice frequency W in Hz; advances the glide. */
double voiceFrequency (Voice& voice, double pitchLfoMultiplier, const PitchSettings& s, float dt) noexcept;

} // namespace vorzel
