#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/Memo.h"
#include "engine/dsp/ValueTypes.h"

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

/** Advances one ADSR envelope (its stage, an EnvelopeStage value, and its level) by one sample where `live` is
    set. */
template <typename I, typename F, typename M>
VORZEL_ALWAYS_INLINE void tickEnvelope (I& stage, F& level, const EnvelopeSettings& e, M live) noexcept
{
    // A held note spends nearly all its samples in sustain, where the level follows the control at once.
    const auto isSustain = stage == static_cast<std::int32_t> (EnvelopeStage::Sustain);
    if (! any (live && ! isSustain))
    {
        level = live ? splat<F> (e.sustain) : level;
        return;
    }

    const auto isIdle = stage == static_cast<std::int32_t> (EnvelopeStage::Idle);
    const auto isAttack = stage == static_cast<std::int32_t> (EnvelopeStage::Attack);
    const auto isDecay = stage == static_cast<std::int32_t> (EnvelopeStage::Decay);
    const auto isRelease = stage == static_cast<std::int32_t> (EnvelopeStage::Release);
    const F sustain = splat<F> (e.sustain);
    F next = isSustain ? sustain : level;
    next = isIdle ? F {} : next;
    I nextStage = stage;

    const F attacked = level + e.attackStep;
    const auto attackDone = attacked >= 1.0f;
    next = isAttack ? (attackDone ? splat<F> (1.0f) : attacked) : next;
    nextStage = (isAttack && attackDone) ? splat<I> (static_cast<std::int32_t> (EnvelopeStage::Decay)) : nextStage;

    const F decayed = e.decay > 0.001f ? sustain + (level - e.sustain) * e.decayFactor : sustain;
    const auto decayDone = decayed <= e.sustain + 0.0001f;
    next = isDecay ? (decayDone ? sustain : decayed) : next;
    nextStage = (isDecay && decayDone) ? splat<I> (static_cast<std::int32_t> (EnvelopeStage::Sustain)) : nextStage;

    if (e.release > 0.001f)
    {
        const F released = level * e.releaseFactor;
        const auto releaseDone = released <= 0.0001f;
        next = isRelease ? (releaseDone ? F {} : released) : next;
        nextStage = (isRelease && releaseDone) ? I {} : nextStage;
    }
    else
    {
        next = isRelease ? F {} : next;
        nextStage = isRelease ? I {} : nextStage;
    }

    level = live ? next : level;
    stage = live ? nextStage : stage;
}

/** Advances one voice's ADSR envelope by one sample and returns its new level. */
VORZEL_ALWAYS_INLINE float tickEnvelope (EnvelopeState& env, const EnvelopeSettings& s) noexcept
{
    auto stage = static_cast<std::int32_t> (env.stage);
    tickEnvelope (stage, env.level, s, true);
    env.stage = static_cast<EnvelopeStage> (stage);
    return env.level;
}

} // namespace vorzel
