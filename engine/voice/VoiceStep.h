#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/Curve.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/Random15.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/NoteDetune.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/RenderContext.h"
#include "engine/voice/Scan.h"
#include "engine/voice/Voice.h"

namespace vorzel
{

/** A wrap of oscillator A may jump the voice's frame position: with probability jumpProb / 2 the jump offset
    becomes a fresh uniform position less the curve's position, else it stays. One draw, and a second when it
    jumps. */
VORZEL_ALWAYS_INLINE float drawJump (Random15& random, float jumpProb, float posA, float jumpOffset) noexcept
{
    const float u1 = random.uniform();
    if (jumpProb * 0.5f > u1)
    {
        const float u2 = random.uniform();
        return u2 - posA;
    }
    return jumpOffset;
}

/** One sample of one voice, the voice-by-voice path: the steps the lanes take for several voices at once, in the
    same order, with one voice's values. Ends the voice (and gives silence) once both amplitude envelopes are idle. */
VORZEL_ALWAYS_INLINE StereoSample stepVoice (Voice& v, const VoiceBlockState& block, RenderContext& context) noexcept
{
    using V = ScalarValues;
    const auto& s = context.settings;
    const auto& slotA = context.slotA;
    const auto& slotB = context.slotB;

    tickEnvelope (v.ampEnvA, s.ampEnvA);
    tickEnvelope (v.ampEnvB, s.ampEnvB);
    if (v.ampEnvA.stage == EnvelopeStage::Idle && v.ampEnvB.stage == EnvelopeStage::Idle)
    {
        v.active = false;
        return {};
    }
    tickEnvelope (v.filterEnv, s.filterEnv);
    tickPitchEnvelope (v, s.pitchEnvFactor);

    // An LFO whose depth is 0 only moves its phase: its value could only ever be multiplied by 0.
    float evoLfo = 0.0f;
    float posLfo = 0.0f;
    advanceVoiceLfoPhase (v.evoLfoPhase, s.evoLfoIncrement);
    if (s.evoLFODepth != 0.0f)
        evoLfo = floatSine (twoPi * v.evoLfoPhase);
    advanceVoiceLfoPhase (v.posLfoPhase, s.posLfoIncrement);
    if (s.posLFODepth != 0.0f)
        posLfo = floatSine (twoPi * v.posLfoPhase);

    if (! v.scanHeld)
        advanceScan (v, s.scanIncrement, s.scanStyle);

    const auto at = curveSpot (static_cast<float> (v.scanPosition));
    const auto pointA = [&] (int k) { return context.curveA[static_cast<size_t> (k)]; };
    const auto pointB = [&] (int k) { return context.curveB[static_cast<size_t> (k)]; };
    const float evoShift = s.evoLFODepth * evoLfo * 0.5f;
    const float posA = clamp01 (curveValue (pointA (at.i), pointA (at.j), at.fraction, s.steppedA) + evoShift);
    const float posB = clamp01 (curveValue (pointB (at.i), pointB (at.j), at.fraction, s.steppedB) + evoShift);

    // Frequency and phase advance; a wrap of oscillator A may draw a random jump.
    double incrementA = block.incrementA;
    double incrementB = block.incrementB;
    if (! block.steadyPitch)
    {
        const PitchSettings pitch { v.caches.noteDetune.get (v.note, s.uniDetune, noteDetune), s.detuneFactor, s.pitchEnvAmt,
                                    s.glide, s.pitchBendMultiplier };
        const double w = voiceFrequency (v, s.pitchLfoMultiplier, pitch, s.dt);
        incrementA = s.octaveSpreadA * w / s.sampleRate;
        incrementB = s.octaveSpreadB * w / s.sampleRate;
    }
    if (advancePhase (v.phaseA, incrementA, true) && s.jumpProb > 0.0f)
        v.jumpOffset = drawJump (context.random, s.jumpProb, posA, v.jumpOffset);
    advancePhase (v.phaseB, incrementB, true);

    const float posLfoShift = s.posLFODepth * posLfo * 0.5f;
    const float fA = wrap01 (posA + v.jumpOffset + v.velocityOffset + posLfoShift);
    const float fB = wrap01 (posB + v.jumpOffset + v.velocityOffset + posLfoShift);

    // Read phases: grit quantises them, the stored phases stay untouched.
    double pA = v.phaseA;
    double pB = v.phaseB;
    if (s.grit > 0.0f)
    {
        pA = gritPhaseWithSteps (pA, slotA.gritSteps);
        pB = gritPhaseWithSteps (pB, slotB.gritSteps);
    }
    pA = wrapPhase (pA, true);
    pB = wrapPhase (pB, true);
    double pAo, pBo;
    offsetPhases (s, pA, pB, true, pAo, pBo);

    const auto a = slotA.bandLimited != nullptr ? readBandLimitedOscillator (v.copyA, slotA, context, incrementA, fA, pA, pAo)
                                                : readOscillator<V> (slotA, context, fA, pA, pAo, true);
    const auto b = slotB.bandLimited != nullptr ? readBandLimitedOscillator (v.copyB, slotB, context, incrementB, fB, pBo, pB)
                                                : readOscillator<V> (slotB, context, fB, pBo, pB, true);

    // Ring modulation and A/B mix under the amplitude envelopes.
    const OscillatorOutput oscA { a, slotA.loaded, static_cast<float> (pA), v.velocity * v.ampEnvA.level };
    const OscillatorOutput oscB { b, slotB.loaded, static_cast<float> (pBo), v.velocity * v.ampEnvB.level };
    StereoSample out = ringModAndMix (oscA, oscB, s.ringMix, true);

    if (s.filterPerVoice)
    {
        // The cutoff and the coefficients follow the filter envelope; while it holds still they are kept.
        auto& c = v.caches;
        const float octaves = cutoffOctaves (s.filterLFODep, s.filterLfoValue, s.filterEnvAmt, v.filterEnv.level);
        const float cutoff = c.cutoff.get (octaves, v.velocity, s.filterFreq, voiceCutoff);
        if (c.filterDesign.changed (cutoff, s.lowpassQ, s.sampleRate))
            setLowpass (v.filter, cutoff, s.lowpassQ, s.sampleRate);
        out = processStereo (v.filter, out);
    }
    return out;
}

} // namespace vorzel
