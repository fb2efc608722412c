#pragma once

#include "engine/dsp/Envelope.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/Memo.h"
#include "engine/voice/NoteDetune.h"

#include <cstdint>
#include <utility>

namespace vorzel
{

constexpr int numVoices = 16;

/** Values a voice works out from its state and the block's settings and keeps until their inputs change. Each
    names every input it depends on, so none has to be told to forget; they never change the sound: each is
    exactly what recomputing it would give. */
struct VoiceCaches
{
    Memo<double, int, float> noteDetune;                       // note, unison detune -> the note's detune factor
    Memo<float, float, float, float> cutoff;                   // cutoff octaves, velocity, cutoff control -> Hz
    InputsSeen<float, float, double> filterDesign;             // the cutoff, Q and sample rate the filter is designed for
    Memo<std::pair<double, double>, double, double> glideLogs; // glide start and target Hz -> their logarithms
};

/** Which band-limited copy of its table an oscillator of the voice reads, and the crossfade from the copy it read
    before. */
struct CopyChoice
{
    double increment = -1.0; // the phase step the copy was chosen for
    int level = -1;          // -1: none chosen yet
    int previous = 0;
    int fade = 0; // samples of the crossfade from `previous` still to go
};

/** One sounding note: everything it carries from sample to sample, and the four ways its life changes. It owns
    nothing on the heap. What each change leaves alone is deliberate: stored renders depend on it. */
struct Voice
{
    /** A note begins at the frequency its key plays: envelopes from zero in attack, phases from zero, the scan from
        the start (or from the carried position), a glide from the previous note's frequency when one is given
        (glideFromHz > 0). The filter's state and the caches carry over from the voice's previous note. */
    void start (int noteNumber, double noteHz, int velocityByte, double scanStart, bool velocityToFrame,
                double glideFromHz) noexcept;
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
    bool heldByPedal = false; // its key went up while the sustain pedal was down: it releases when the pedal goes up
    CopyChoice copyA, copyB;  // the band-limited copies its oscillators read (when that playback is on)

    VoiceCaches caches;
};

} // namespace vorzel
