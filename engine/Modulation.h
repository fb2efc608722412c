#pragma once

#include "engine/Voice.h"

namespace vorzel
{

constexpr double twoPi = 6.283185307179586;
constexpr float twoPiF = 6.2831855f;

/** Frequency of a MIDI note in Hz (A4 = 440). */
double noteFrequency (int note) noexcept;

/** Fixed per-note detune factor: up to +-uniDetune cents, a pure function of the note number. */
double noteDetune (int note, float uniDetune) noexcept;

/** Remembers noteDetune for one voice until its note or the unison detune changes. */
struct NoteDetuneCache
{
    double get (int note, float uniDetune) noexcept
    {
        if (! valid || note != lastNote || uniDetune != lastUniDetune)
        {
            lastNote = note;
            lastUniDetune = uniDetune;
            factor = noteDetune (note, uniDetune);
            valid = true;
        }
        return factor;
    }

    int lastNote = 0;
    float lastUniDetune = 0.0f;
    double factor = 1.0;
    bool valid = false;
};

/** Advances a per-voice sine LFO phase by one sample and returns its value (-1..1). */
float advanceVoiceLfo (double& phase, float rateHz, double sampleRate) noexcept;

/** The pitch envelope's per-sample factor e^(-5 dt / max(decay, 0.001)). */
float pitchEnvelopeFactor (float pitchEnvDecay, float dt) noexcept;

/** Advances the one-shot pitch envelope by one sample (no-op once done). */
void tickPitchEnvelope (Voice& voice, float factor) noexcept;

/** The pitch-envelope frequency factor for the voice's current level. */
double pitchEnvelopeMultiplier (const Voice& voice, float pitchEnvAmt) noexcept;

/** Advances the block-rate pitch LFO over n samples and returns the block's frequency multiplier. */
double advancePitchLfo (double& phase, int n, float rateHz, float depthSemitones, double sampleRate) noexcept;

/** Advances the voice's glide by one sample (when one is running) and returns the glided note frequency. */
double advanceGlide (Voice& voice, float glideSeconds, float dt) noexcept;

/** The fine-tune factor 2^(cents / 1200). */
double detuneFactor (float detuneCents) noexcept;

/** Per-sample inputs of voiceFrequency. */
struct PitchSettings
{
    double noteDetuneFactor; // noteDetune of the voice's note
    double detuneFactor;     // detuneFactor of the detune control
    float pitchEnvAmt;
    float glideSeconds;
};

/** The voice frequency W in Hz; advances the glide. */
double voiceFrequency (Voice& voice, double pitchLfoMultiplier, const PitchSettings& s, float dt) noexcept;

} // namespace vorzel
