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

float tickEnvelope (EnvelopeState& env, const EnvelopeSettings& s) noexcept
{
    const float decay = s.decay, sustain = s.sustain, release = s.release;
    switch (env.stage)
    {
        case EnvelopeStage::Idle:
            env.level = 0.0f;
            break;

        case EnvelopeStage::Attack:
            env.level = env.level + s.attackStep;
            if (env.level >= 1.0f)
            {
                env.level = 1.0f;
                env.stage = EnvelopeStage::Decay;
            }
            break;

        case EnvelopeStage::Decay:
            if (decay > 0.001f)
                env.level = sustain + (env.level - sustain) * s.decayFactor;
            else
                env.level = sustain;

            if (env.level <= sustain + 0.0001f)
            {
                env.level = sustain;
                env.stage = EnvelopeStage::Sustain;
            }
            break;

        case EnvelopeStage::Sustain:
            env.level = sustain; // follows the control at once
            break;

        case EnvelopeStage::Release:
            if (release > 0.001f)
            {
                env.level = env.level * s.releaseFactor;
                if (env.level <= 0.0001f)
                {
                    env.level = 0.0f;
                    env.stage = EnvelopeStage::Idle;
                }
            }
            else
            {
                env.level = 0.0f;
                env.stage = EnvelopeStage::Idle;
            }
            break;
    }

    return env.level;
}

} // namespace vorzel
