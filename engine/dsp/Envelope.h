#pragma once

#include <cstdint>

namespace vorzel
{

enum class EnvelopeStage : std::int32_t
{
    Idle = 0,
    Attack = 1,
    Decay = 2,
    Sustain = 3,
    Release = 4
};

struct EnvelopeState
{
    EnvelopeStage stage = EnvelopeStage::Idle;
    float level = 0.0f;
};

/** One envelope's settings for a sample period dt, with the per-sample attack step dt / A and the decay and
    release factors e^(-5 dt / D) and e^(-5 dt / R) worked out. */
struct EnvelopeSettings
{
    float attack, decay, sustain, release;
    float attackStep, decayFactor, releaseFactor;
};

/** Times in seconds, already raised to at least 0.001. */
EnvelopeSettings makeEnvelopeSettings (float attack, float decay, float sustain, float release, float dt) noexcept;

/** Advances one ADSR envelope by one sample and returns its new level. */
float tickEnvelope (EnvelopeState& env, const EnvelopeSettings& settings) noexcept;

/** The same from plain times (already raised to at least 0.001); dt is one sample period. */
float tickEnvelope (EnvelopeState& env, float attack, float decay, float sustain, float release, float dt) noexcept;

} // namespace vorzel
