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

/** Advances one ADSR envelope by one sample and returns its new level.
    The times are in seconds and already raised to at least 0.001; dt is one sample period. */
float tickEnvelope (EnvelopeState& env, float attack, float decay, float sustain, float release, float dt) noexcept;

} // namespace vorzel
