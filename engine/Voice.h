/*
 * Carries one note's state from one output sample to the next, advanced in place as the voice is
 * rendered.
 */
#pragma once

#include "engine/Envelope.h"
#include "engine/LowpassCascade.h"

#include <cstdint>

namespace vorzel
{

constexpr int numVoices = 16;

/** One sounding note. A plain record: it owns nothing on the heap. */
struct Voice
{
    bool active = false;
    std::int32_t note = 0;
    float velocity = 1.0f;
    double phaseA = 0.0;
    double phaseB = 0.0;
    double scanPosition = 0.0;
    std::int32_t scanDirection = 1;
    bool scanHeld = false;
    // Shifts both oscillators' frame positions and stays in force until a later wrap of phaseA
    // draws a new jump.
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
};

} // namespace vorzel
