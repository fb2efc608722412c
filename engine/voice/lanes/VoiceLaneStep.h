#pragma once

// The voices in lanes.
//
// A block's sounding voices are taken W at a time into groups (VoiceLaneGroup): lane l of a group holds the
// group's l-th voice, in voice order, and each of the voice's per-sample values becomes a vector of W lanes
// (structure of arrays), loaded from the Voice records before the block's samples and written back after them.
// VoiceLaneStep takes one sample of every voice of a group with the same steps the voice-by-voice path takes
// (stepVoice), the same templates on the lanes' value types, so each lane does its voice's operations in the same
// order and gives its bits: IEEE single and double precision, no contraction, no fast-math. The sample's voice
// sum adds the lanes one after the other in voice order, from +0, as the voice-by-voice path adds its voices;
// a lane whose voice is silent adds -0, which changes no sum.
//
// What stays scalar, and why the bits still match: each step's rare cases have no exact vector form and go lane
// by lane through the scalar code (scalarWhere): the library sine where the polynomial cannot decide the float,
// the remainders of phases and positions far outside their usual ranges, a crushed sample beyond the table's
// levels. The random jumps draw lane by lane in voice order, so the generator gives every voice the numbers it
// gives on the other path (which is also why the noise, drawn after all voices of a sample, sees the same
// sequence). A filter whose cutoff moves is designed again lane by lane, through the voice's own caches.
//
// The lanes run only in blocks where every sounding voice keeps one pitch (no glide, no running pitch envelope),
// so a group's phase increments are fixed for the block, and only when more than one voice sounds. Each
// instruction set compiles this header once, in a namespace of its own (VORZEL_LANE_ISA), so that no function
// compiled for one instruction set can stand in for another's at link time.

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/Curve.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/Lfo.h"
#include "engine/dsp/LowpassCascade.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/voice/Modulation.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/RenderContext.h"
#include "engine/voice/Scan.h"
#include "engine/voice/VoiceStep.h"
#include "engine/voice/lanes/LaneVector.h"
#include "engine/voice/lanes/VoiceLaneGroup.h"

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** One sample of every voice of a group. */
template <int W> class VoiceLaneStep
{
public:
    using V = Lanes<W>;
    using Group = VoiceLaneGroup<W>;
    using F = typename V::F;
    using D = typename V::D;
    using I = typename V::I;
    using L = typename V::L;

    struct Output
    {
        F left {}, right {};
        I adds {}; // lanes whose voice was sounding at the start of the sample: their output joins the bus
    };

    static VORZEL_ALWAYS_INLINE Output step (Group& g, RenderContext& c) noexcept
    {
        const auto& s = c.settings;
        Output out;
        out.adds = g.active;

        tickEnvelope (g.stageA, g.levelA, s.ampEnvA, g.active);
        tickEnvelope (g.stageB, g.levelB, s.ampEnvB, g.active);
        // a voice whose amplitude envelopes are both idle ends here and adds +0 to the bus
        g.active = g.active && ! ((g.stageA == 0) && (g.stageB == 0));
        const I live = g.active;
        if (! any (live))
            return out;
        const L liveD = maskAs<L> (live);

        tickEnvelope (g.stageF, g.levelF, s.filterEnv, live);
        tickPitchEnvelope (g.pitchEnvLevel, g.pitchEnvDone, s.pitchEnvFactor, live);

        F evoLfo {};
        F posLfo {};
        advanceVoiceLfoPhase (g.evoLfoPhase, s.evoLfoIncrement, liveD);
        if (s.evoLFODepth != 0.0f)
            evoLfo = floatSine (twoPi * g.evoLfoPhase, live);
        advanceVoiceLfoPhase (g.posLfoPhase, s.posLfoIncrement, liveD);
        if (s.posLFODepth != 0.0f)
            posLfo = floatSine (twoPi * g.posLfoPhase, live);

        const L moving = liveD && ! maskAs<L> (g.scanHeld);
        if (any (moving))
        {
            advanceScan (g.scanPosition, g.scanDirection, g.scanHeld, s.scanIncrement, s.scanStyle, moving);
            g.positionsKnown = false;
        }

        // The curves at the scan position. While no scan moves and no LFO shifts them, they give what they gave last
        // time (the curves hold still within a block).
        F posA, posB;
        if (g.positionsKnown)
        {
            posA = g.knownPosA;
            posB = g.knownPosB;
        }
        else
        {
            const auto at = curveSpot (convert<F> (g.scanPosition));
            // the points around each lane's position, read again only when a lane reaches another pair
            if (! g.segmentsKnown || any (at.i != g.knownSegment))
            {
                g.segmentA[0] = V::gather (c.curveA.data(), at.i);
                g.segmentA[1] = V::gather (c.curveA.data(), at.j);
                g.segmentB[0] = V::gather (c.curveB.data(), at.i);
                g.segmentB[1] = V::gather (c.curveB.data(), at.j);
                g.knownSegment = at.i;
                g.segmentsKnown = true;
            }
            const F evoShift = s.evoLFODepth * evoLfo * 0.5f;
            posA = clamp01 (curveValue (g.segmentA[0], g.segmentA[1], at.fraction, s.steppedA) + evoShift);
            posB = clamp01 (curveValue (g.segmentB[0], g.segmentB[1], at.fraction, s.steppedB) + evoShift);
            g.knownPosA = posA;
            g.knownPosB = posB;
            g.positionsKnown = s.evoLFODepth == 0.0f;
            g.framePositionsKnown = false;
        }

        // phases; a wrap of oscillator A may draw a random jump, lane by lane in voice order
        const L wrapA = advancePhase (g.phaseA, g.incrementA, liveD);
        if (s.jumpProb > 0.0f && any (wrapA))
        {
            drawJumps (g, c.random, s.jumpProb, wrapA, posA);
            g.framePositionsKnown = false;
        }
        advancePhase (g.phaseB, g.incrementB, liveD);

        F fA, fB;
        if (g.framePositionsKnown)
        {
            fA = g.knownFrameA;
            fB = g.knownFrameB;
        }
        else
        {
            const F posLfoShift = s.posLFODepth * posLfo * 0.5f;
            fA = wrap01 (posA + g.jumpOffset + g.velocityOffset + posLfoShift, live);
            fB = wrap01 (posB + g.jumpOffset + g.velocityOffset + posLfoShift, live);
            g.knownFrameA = fA;
            g.knownFrameB = fB;
            g.framePositionsKnown = s.posLFODepth == 0.0f;
        }

        // read phases: grit quantises them, the stored phases stay
        D pA = g.phaseA;
        D pB = g.phaseB;
        if (s.grit > 0.0f)
        {
            pA = gritPhaseWithSteps (pA, c.slotA.gritSteps, liveD);
            pB = gritPhaseWithSteps (pB, c.slotB.gritSteps, liveD);
        }
        pA = wrapPhase (pA, liveD);
        pB = wrapPhase (pB, liveD);
        D pAo, pBo;
        offsetPhases (s, pA, pB, liveD, pAo, pBo);

        const auto a = readOscillator<V> (c.slotA, c, fA, pA, pAo, live);
        const auto b = readOscillator<V> (c.slotB, c, fB, pBo, pB, live);

        // ring modulation and the A/B mix under the amplitude envelopes
        const OscillatorOutputOf<F> oscA { a, c.slotA.loaded, convert<F> (pA), g.velocity * g.levelA };
        const OscillatorOutputOf<F> oscB { b, c.slotB.loaded, convert<F> (pBo), g.velocity * g.levelB };
        auto sample = ringModAndMix (oscA, oscB, s.ringMix, live);

        if (s.filterPerVoice)
            filter (g, c, live, sample);

        out.left = live ? sample.left : F {};
        out.right = live ? sample.right : F {};
        return out;
    }

private:
    static VORZEL_NOINLINE void drawJumps (Group& g, Random15& random, float jumpProb, L wrapped, F posA) noexcept
    {
        for (int l = 0; l < W; ++l)
            if (wrapped[l] != 0)
                g.jumpOffset[l] = drawJump (random, jumpProb, posA[l], g.jumpOffset[l]);
    }

    static VORZEL_ALWAYS_INLINE void filter (Group& g, const RenderContext& c, I live, Stereo<F>& sample) noexcept
    {
        const auto& s = c.settings;
        const F octaves = cutoffOctaves (s.filterLFODep, s.filterLfoValue, s.filterEnvAmt, g.levelF);
        const I moved = live && ! (octaves == g.lastOctaves);
        if (any (moved))
            redesign (g, c, moved, octaves);

        // An ended voice's filter keeps its state for the voice's next note; a lane holding no voice keeps nothing.
        if (any (g.occupied && ! live))
            runFilter (g, live, sample);
        else
            runFilter (g, true, sample);
    }

    template <typename M> static VORZEL_ALWAYS_INLINE void runFilter (Group& g, M live, Stereo<F>& sample) noexcept
    {
        F x[2] = { sample.left, sample.right };
        for (int k = 0; k < 2; ++k)
            for (int ch = 0; ch < 2; ++ch)
                x[ch] = biquadTick (g.b0[k], g.b1[k], g.b2[k], g.a1[k], g.a2[k], x[ch], g.x1[k][ch], g.x2[k][ch], g.y1[k][ch],
                                    g.y2[k][ch], live);
        sample = { x[0], x[1] };
    }

    /** A moved cutoff, lane by lane, through each voice's own cached cutoff and design. */
    static VORZEL_NOINLINE void redesign (Group& g, const RenderContext& c, I moved, F octaves) noexcept
    {
        const auto& s = c.settings;
        for (int l = 0; l < W; ++l)
        {
            if (moved[l] == 0)
                continue;
            Voice& v = *g.voices[static_cast<size_t> (l)];
            auto& caches = v.caches;
            const float cutoff = caches.cutoff.get (octaves[l], g.velocity[l], s.filterFreq, voiceCutoff);
            if (caches.filterDesign.changed (cutoff, s.lowpassQ, s.sampleRate))
            {
                setLowpass (v.filter, cutoff, s.lowpassQ, s.sampleRate);
                g.loadCoefficients (l, v.filter);
            }
            g.lastOctaves[l] = octaves[l];
        }
    }
};

} // namespace vorzel::lanes::VORZEL_LANE_ISA
