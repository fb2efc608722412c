#pragma once

#include "engine/dsp/Memo.h"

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

/** Works out one envelope's settings from its four parameter values, once per block: times below 1 ms are raised to
    1 ms, and the decay and release factors are worked out again only when their time or the sample period changes. */
class EnvelopeDerivation
{
public:
    EnvelopeSettings derive (float attack, float decay, float sustain, float release, float dt);

private:
    Memo<float, float, float> decayFactor, releaseFactor; // time, sample period
};

/** Advances one ADSR envelope by one sample and returns its new level. */
inline float tickEnvelope (EnvelopeState& env, const EnvelopeSettings& s) noexcept
{
    const float decay = s.decay, sustain = s.sustain, release = s.release;
    // A held note spends nearly all its samples in sustain: that stage is tested first, without the jump table.
    if (env.stage == EnvelopeStage::Sustain)
    {
        env.level = sustain; // follows the control at once
        return env.level;
    }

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
            break; // handled above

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
