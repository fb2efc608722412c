/*
 * Steps one ADSR envelope per call, with all its memory in the caller's EnvelopeState. Attack
 * climbs in a straight line, while Decay and Release fall exponentially towards their goal. Those
 * three stages move on by themselves; Idle and Sustain last until the caller sets another stage.
 */
#include "engine/Envelope.h"

#include <cmath>

namespace vorzel
{

float tickEnvelope (EnvelopeState& env, float attack, float decay, float sustain, float release, float dt) noexcept
{
    switch (env.stage)
    {
        case EnvelopeStage::Idle:
            env.level = 0.0f;
            break;

        case EnvelopeStage::Attack:
            // Climbs from the present level, so a restart from 0.4 does not drop to zero first.
            // The attack time must not be zero.
            env.level = env.level + dt / attack;
            if (env.level >= 1.0f)
            {
                env.level = 1.0f;
                env.stage = EnvelopeStage::Decay;
            }
            break;

        case EnvelopeStage::Decay:
            if (decay > 0.001f)
                env.level = sustain + (env.level - sustain) * std::exp (-5.0f * dt / decay);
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
                env.level = env.level * std::exp (-5.0f * dt / release);
                // An exponential fall does not reach zero by itself; from level 1 this limit ends
                // it after about 1.84 release times.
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
