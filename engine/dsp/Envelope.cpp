#include "engine/dsp/Envelope.h"

#include <cmath>

namespace vorzel
{

EnvelopeSettings makeEnvelopeSettings (float attack, float decay, float sustain, float release, float dt) noexcept
{
    return { attack, decay, sustain, release, dt / attack, std::exp (-5.0f * dt / decay), std::exp (-5.0f * dt / release) };
}

float tickEnvelope (EnvelopeState& env, float attack, float decay, float sustain, float release, float dt) noexcept
{
    return tickEnvelope (env, makeEnvelopeSettings (attack, decay, sustain, release, dt));
}

} // namespace vorzel
