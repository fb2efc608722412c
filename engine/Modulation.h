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

/** Advances a per-voice sine LFO phase by one sample and returns its value (-1..1). */
float advanceVoiceLfo (double& phase, float rateHz, double sampleRate) noexcept;

/** Advances the one-shot pitch envelope by one sample (no-op once done). */
void tickPitchEnvelope (Voice& voice, float pitchEnvDecay, float dt) noexcept;

/** The pitch-envelope frequency factor for the voice's current level. */
double pitchEnvelopeMultiplier (const Voice& voice, float pitchEnvAmt) noexcept;

/** Advances the block-rate pitch LFO over n samples and returns the block's frequency multiplier. */
double advancePitchLfo (double& phase, int n, float rateHz, float depthSemitones, double sampleRate) noexcept;

/** Advances the voice's glide by one sample (when one is running) and returns the glided note frequency. */
double advanceGlide (Voice& voice, float glideSeconds, float dt) noexcept;

/** Per-sample inputs of voiceFrequency. */
struct PitchSettings
{
    float detuneCents;
    float uniDetuneCents;
    float pitchEnvAmt;
    float glideSeconds;
};

/** The voice frequency W in Hz; advances the glide. */
double voiceFrequency (Voice& voice, double pitchLfoMultiplier, const PitchSettings& s, float dt) noexcept;

} // namespace vorzel
