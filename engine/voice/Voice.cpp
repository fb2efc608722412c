/*
 * Carries a voice through the changes of its life. start() makes it active, and release() leaves
 * it active so that its envelopes can fall from their present levels, while stop() and reset()
 * deactivate it at once.
 */
#include "engine/voice/Voice.h"

namespace vorzel
{

void Voice::start (int noteNumber, double noteHz, int velocityByte, double scanStart, bool velocityToFrame,
                   double glideFromHz) noexcept
{
    note = noteNumber;
    active = true;
    phaseA = 0.0;
    phaseB = 0.0;
    ampEnvA = { EnvelopeStage::Attack, 0.0f };
    ampEnvB = { EnvelopeStage::Attack, 0.0f };
    filterEnv = { EnvelopeStage::Attack, 0.0f };
    pitchEnvLevel = 1.0f;
    pitchEnvDone = false;
    velocity = static_cast<float> (velocityByte) / 127.0f;
    scanPosition = scanStart;
    scanDirection = 1;
    scanHeld = false;
    jumpOffset = 0.0f;
    velocityOffset = velocityToFrame ? velocity : 0.0f;
    targetHz = noteHz;
    heldByPedal = false;
    // Back to level -1, so the first read picks a copy without crossfading from the previous
    // note's.
    copyA = {};
    copyB = {};

    if (glideFromHz > 0.0)
    {
        glideStartHz = glideFromHz;
        glideProgress = 0.0f;
    }
    else
    {
        glideStartHz = targetHz;
        // Full progress makes advanceGlide return targetHz unchanged.
        glideProgress = 1.0f;
    }

    // Spreads the LFO phases over sixteenths by note: note 60 gets 12 / 16 = 0.75 here and 420 %
    // 16 = 4, so 0.25, below.
    evoLfoPhase = (noteNumber % 16) * 0.0625;
    posLfoPhase = ((7 * noteNumber) % 16) * 0.0625;
}

void Voice::release() noexcept
{
    ampEnvA.stage = EnvelopeStage::Release;
    ampEnvB.stage = EnvelopeStage::Release;
    filterEnv.stage = EnvelopeStage::Release;
}

void Voice::stop() noexcept
{
    active = false;
    ampEnvA.stage = EnvelopeStage::Idle;
}

void Voice::reset() noexcept
{
    active = false;
    ampEnvA = { EnvelopeStage::Idle, 0.0f };
    filterEnv = { EnvelopeStage::Idle, 0.0f };
    phaseA = 0.0;
    phaseB = 0.0;
    scanPosition = 0.0;
    scanDirection = 1;
    scanHeld = false;
    jumpOffset = 0.0f;
    evoLfoPhase = 0.0;
    posLfoPhase = 0.0;
}

} // namespace vorzel
