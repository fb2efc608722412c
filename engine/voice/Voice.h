#pragma once

#include "engine/dsp/Envelope.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/voice/NoteDetune.h"

#include <cstdint>

namespace vorzel
{

constexpr int numVoices = 16;

/** Values a voice works out from its state and the block's settings and keeps until their inputs change.
    They never change the sound: each is exactly what recomputing it would give. */
struct VoiceCaches
{
    NoteDetuneCache noteDetune;

    // The per-voice filter's cutoff for the last octave shift, and the (cutoff, Q) its coefficients were designed for.
    float cutoffOctaves = 0.0f, cutoffVelocity = 0.0f, cutoffFreq = 0.0f;
    float cutoff = 0.0f;
    bool cutoffValid = false;
    float designedCutoff = 0.0f;
    float designedQ = 0.0f;
    bool designValid = false;

    // ln of the glide's start and target frequencies.
    double glideStartHz = 0.0, glideTargetHz = 0.0;
    double glideLogStart = 0.0, glideLogTarget = 0.0;
    bool glideLogsValid = false;
};

/** One sounding note: everything it carries from sample to sample, and the four ways its life changes. It owns
    nothing on the heap. What each change leaves alone is deliberate: stored renders depend on it. */
struct Voice
{
    /** A note begins: envelopes from zero in attack, phases from zero, the scan from the start (or from the carried
        position), a glide from the previous note's frequency when one is given (glideFromHz > 0). The filter's state
        and the caches carry over from the voice's previous note. */
    void start (int noteNumber, int velocityByte, double scanStart, bool velocityToFrame, double glideFromHz) noexcept;
    /** The key goes up: all three envelopes move to release from where they are. */
    void release() noexcept;
    /** All sound off: the voice stops at once; its levels, phases and filter stay as they were. */
    void stop() noexcept;
    /** A fresh start (new sample rate): the voice stops, its first envelopes go to zero and its phases, scan and
        LFO phases return to their starting values. Its second envelope and filter state stay. */
    void reset() noexcept;

    bool active = false;
    std::int32_t note = 0;
    float velocity = 1.0f;
    double phaseA = 0.0;
    double phaseB = 0.0;
    double scanPosition = 0.0;
    std::int32_t scanDirection = 1;
    bool scanHeld = false;
    float jumpOffset = 0.0f;
    float velocityOffset = 0.0f;
    EnvelopeState ampEnvA;
    EnvelopeState filterEnv;
    float pitchEnvLevel = 0.0f;
    bool pitchEnvDone = false;
    EnvelopeState ampEnvB;
    LowpassCascade filter;
    double glideStartHz = 0.0;
    double targetHz = 0.0;
    float glideProgress = 1.0f;
    double evoLfoPhase = 0.0; // the voice's evolution-LFO phase
    double posLfoPhase = 0.0; // the voice's position-LFO phase

    VoiceCaches caches;
};

} // namespace vorzel
