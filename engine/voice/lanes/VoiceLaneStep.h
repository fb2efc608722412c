#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/CrushTable.h"
#include "engine/dsp/FilterCutoff.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/Random15.h"
#include "engine/voice/BlockSettings.h"
#include "engine/voice/lanes/LaneContext.h"
#include "engine/voice/lanes/VoiceLaneGroup.h"
#include "engine/wavetable/WavetableTable.h"

#include <algorithm>
#include <cmath>

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** One sample of every voice of a group, each lane doing its voice's operations in the order the scalar voice
    does them, so that every lane gives the scalar voice's bits. What has no exact vector form is done lane by lane
    with the scalar code: the library's sine where the quick sine cannot decide, the random jumps (in voice order),
    the rare wraps and remainders of values far outside their usual ranges, the filter's design when its cutoff
    moves. */
template <int W> class VoiceLaneStep
{
public:
    using Group = VoiceLaneGroup<W>;
    using F = typename Lanes<W>::F;
    using D = typename Lanes<W>::D;
    using I = typename Lanes<W>::I;
    using L = typename Lanes<W>::L;

    struct Output
    {
        F left {}, right {};
        I adds {}; // lanes whose voice was sounding at the start of the sample: their output joins the bus
    };

    static VORZEL_ALWAYS_INLINE Output step (Group& g, const LaneContext& c) noexcept
    {
        const auto& s = c.settings;
        Output out;
        out.adds = g.active;

        tickEnvelope (g.stageA, g.levelA, s.ampEnvA, g.active);
        tickEnvelope (g.stageB, g.levelB, s.ampEnvB, g.active);
        // a voice whose amplitude envelopes are both idle ends here and adds +0 to the bus
        g.active = g.active & ~((g.stageA == 0) & (g.stageB == 0));
        const I live = g.active;
        if (! any (live))
            return out;
        const L liveD = widenMask<L> (live);

        tickEnvelope (g.stageF, g.levelF, s.filterEnv, live);
        tickPitchEnvelope (g, s.pitchEnvFactor, live);

        F evoLfo {};
        F posLfo {};
        advanceLfoPhase (g.evoLfoPhase, s.evoLfoIncrement, liveD);
        if (s.evoLFODepth != 0.0f)
            evoLfo = sine (twoPi * g.evoLfoPhase, live);
        advanceLfoPhase (g.posLfoPhase, s.posLfoIncrement, liveD);
        if (s.posLFODepth != 0.0f)
            posLfo = sine (twoPi * g.posLfoPhase, live);

        const L moving = liveD & ~widenMask<L> (g.scanHeld);
        if (any (moving))
        {
            advanceScan (g, s.scanIncrement, s.scanStyle, moving);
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
            const F x = __builtin_convertvector(g.scanPosition, F);
            const I nonNegative = x >= 0.0f;
            const F t = nonNegative ? (x > 1.0f ? splat<F> (1.0f) : x) * 31.0f : F {};
            I i = nonNegative ? __builtin_convertvector(t, I) : I {};
            i = i < 0 ? I {} : i;
            i = i > 31 ? splat<I> (31) : i;
            const I j = i + 1 > 31 ? splat<I> (31) : i + 1;
            const F fraction = t - __builtin_convertvector(i, F);
            const F evoShift = s.evoLFODepth * evoLfo * 0.5f;
            // the points around each lane's position, read again only when a lane reaches another pair
            if (! g.segmentsKnown || any (i != g.knownSegment))
            {
                g.segmentA[0] = gather<F> (c.curveA, i);
                g.segmentA[1] = gather<F> (c.curveA, j);
                g.segmentB[0] = gather<F> (c.curveB, i);
                g.segmentB[1] = gather<F> (c.curveB, j);
                g.knownSegment = i;
                g.segmentsKnown = true;
            }
            posA = clamp01 (curveValue (g.segmentA, fraction, s.steppedA) + evoShift);
            posB = clamp01 (curveValue (g.segmentB, fraction, s.steppedB) + evoShift);
            g.knownPosA = posA;
            g.knownPosB = posB;
            g.positionsKnown = s.evoLFODepth == 0.0f;
            g.framePositionsKnown = false;
        }

        // phases; a wrap of oscillator A may draw a random jump
        g.phaseA = liveD ? g.phaseA + g.incrementA : g.phaseA;
        g.phaseB = liveD ? g.phaseB + g.incrementB : g.phaseB;
        const L wrapA = liveD & (g.phaseA >= 1.0);
        if (any (wrapA))
        {
            g.phaseA = wrapA ? g.phaseA - 1.0 : g.phaseA;
            if (s.jumpProb > 0.0f)
            {
                drawJumps (g, c.random, s.jumpProb, wrapA, posA);
                g.framePositionsKnown = false;
            }
            wholeCyclesOff (g.phaseA, wrapA & (g.phaseA >= 1.0));
        }
        const L wrapB = liveD & (g.phaseB >= 1.0);
        if (any (wrapB))
        {
            g.phaseB = wrapB ? g.phaseB - 1.0 : g.phaseB;
            wholeCyclesOff (g.phaseB, wrapB & (g.phaseB >= 1.0));
        }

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
            pA = gritPhase (pA, c.slotA.gritSteps, liveD);
            pB = gritPhase (pB, c.slotB.gritSteps, liveD);
        }
        pA = wrapPhase (pA, liveD);
        pB = wrapPhase (pB, liveD);

        D pAo = pA;
        D pBo = pB;
        if (! s.noStereoPhase)
        {
            const double offset = static_cast<double> (s.stereoPhase);
            pAo = unitRemainder (offset + pA, liveD);
            pBo = unitRemainder (offset + pB, liveD);
            pBo = pBo < 0.0 ? pBo + 1.0 : pBo;
        }

        F aL {}, aR {}, bL {}, bR {};
        readOscillator (c.slotA, c, fA, pA, pAo, live, aL, aR);
        readOscillator (c.slotB, c, fB, pBo, pB, live, bL, bR);

        // ring modulation and the A/B mix under the amplitude envelopes
        const auto& m = s.ringMix;
        const F gainA = g.velocity * g.levelA;
        const F gainB = g.velocity * g.levelB;
        const F dryL = m.mix * gainB * bL + m.oneMinusMix * gainA * aL;
        const F dryR = m.mix * gainB * bR + m.oneMinusMix * gainA * aR;
        F left, right;
        if (m.dryOnly)
        {
            left = dryL + 0.0f;
            right = dryR + 0.0f;
        }
        else
        {
            F ringL {}, ringR {};
            if (m.ringing)
            {
                F ringAL = aL, ringAR = aR, ringBL = bL, ringBR = bR;
                if (! c.slotA.loaded)
                    ringAL = ringAR = emptySlotSine (__builtin_convertvector(pA, F), live);
                if (! c.slotB.loaded)
                    ringBL = ringBR = emptySlotSine (__builtin_convertvector(pBo, F), live);
                ringL = ringAL * ringBL;
                ringR = ringAR * ringBR;
            }
            const F ringGain = m.mix * gainB + m.oneMinusMix * gainA;
            left = (dryL * m.oneMinusRing + ringL * ringGain * m.ring) * m.boost;
            right = (dryR * m.oneMinusRing + ringR * ringGain * m.ring) * m.boost;
        }

        if (s.filterPerVoice)
            filter (g, c, live, left, right);

        out.left = live ? left : F {};
        out.right = live ? right : F {};
        return out;
    }

private:
    /** `result`, with the lanes in `which` (rarely any) replaced by `scalar` of the same lane of x: the scalar code
        for what the vector code leaves to it. */
    template <typename V, typename M, typename X, typename Scalar>
    static VORZEL_ALWAYS_INLINE V scalarWhere (M which, V result, X x, Scalar&& scalar) noexcept
    {
        if (any (which))
            for (int l = 0; l < W; ++l)
                if (which[l] != 0)
                    result[l] = scalar (x[l]);
        return result;
    }

    static VORZEL_ALWAYS_INLINE void tickEnvelope (I& stage, F& level, const EnvelopeSettings& e, I mask) noexcept
    {
        // A held note spends nearly all its samples in sustain, where the level follows the control.
        const I isSustain = stage == 3;
        if (! any (mask & ~isSustain))
        {
            level = mask ? splat<F> (e.sustain) : level;
            return;
        }

        const I isIdle = stage == 0, isAttack = stage == 1, isDecay = stage == 2, isRelease = stage == 4;
        const F sustain = splat<F> (e.sustain);
        F next = isSustain ? sustain : level;
        next = isIdle ? F {} : next;
        I nextStage = stage;

        const F attacked = level + e.attackStep;
        const I attackDone = attacked >= 1.0f;
        next = isAttack ? (attackDone ? splat<F> (1.0f) : attacked) : next;
        nextStage = (isAttack & attackDone) ? splat<I> (2) : nextStage;

        const F decayed = e.decay > 0.001f ? sustain + (level - e.sustain) * e.decayFactor : sustain;
        const I decayDone = decayed <= e.sustain + 0.0001f;
        next = isDecay ? (decayDone ? sustain : decayed) : next;
        nextStage = (isDecay & decayDone) ? splat<I> (3) : nextStage;

        if (e.release > 0.001f)
        {
            const F released = level * e.releaseFactor;
            const I releaseDone = released <= 0.0001f;
            next = isRelease ? (releaseDone ? F {} : released) : next;
            nextStage = (isRelease & releaseDone) ? I {} : nextStage;
        }
        else
        {
            next = isRelease ? F {} : next;
            nextStage = isRelease ? I {} : nextStage;
        }

        level = mask ? next : level;
        stage = mask ? nextStage : stage;
    }

    static VORZEL_ALWAYS_INLINE void tickPitchEnvelope (Group& g, float factor, I live) noexcept
    {
        const I running = live & ~g.pitchEnvDone;
        const F decayed = g.pitchEnvLevel * factor;
        const I done = running & (decayed < 0.0001f);
        g.pitchEnvLevel = running ? (done ? F {} : decayed) : g.pitchEnvLevel;
        g.pitchEnvDone = g.pitchEnvDone | done;
    }

    static VORZEL_ALWAYS_INLINE void advanceLfoPhase (D& phase, double increment, L live) noexcept
    {
        D next = phase + increment;
        next = next > 1.0 ? next - 1.0 : next;
        phase = live ? next : phase;
    }

    /** floatSine lane by lane: the quick polynomial, and the library where it cannot decide the float. */
    static VORZEL_ALWAYS_INLINE F sine (D x, I live) noexcept
    {
        constexpr double twoOverPi = 6.36619772367581382433e-01;
        constexpr double pio2High = 1.57079632673412561417e+00;
        constexpr double pio2Low = 6.07710050650619224932e-11;
        const L inRange = (x >= 0.0) & (x <= 8.0);
        const D scaled = x * twoOverPi;
        const I k = __builtin_convertvector(scaled + 0.5, I);
        const D kd = __builtin_convertvector(k, D);
        const D r = (x - kd * pio2High) - kd * pio2Low;
        const D z = r * r;

        constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03, s3 = -1.98412698298579493134e-04,
                         s4 = 2.75573137070700676789e-06, s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
        const D sinePoly = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
        const D sinR = r + (z * r) * (s1 + z * sinePoly);

        constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03, c3 = 2.48015872894767294178e-05,
                         c4 = -2.75573143513906633035e-07, c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
        const D cosinePoly = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
        const D cosR = 1.0 - (0.5 * z - z * cosinePoly);

        D value = widenMask<L> ((k & 1) != 0) ? cosR : sinR;
        value = widenMask<L> ((k & 2) != 0) ? -value : value;
        const F low = __builtin_convertvector(value - vorzel::detail::sineErrorBound, F);
        const F high = __builtin_convertvector(value + vorzel::detail::sineErrorBound, F);
        const I undecided = live & ~((low == high) & narrowMask<I> (inRange));
        return scalarWhere (undecided, low, x, [] (double value) { return static_cast<float> (std::sin (value)); });
    }

    static VORZEL_ALWAYS_INLINE void advanceScan (Group& g, double inc, ScanStyle style, L moving) noexcept
    {
        D pos = g.scanPosition;
        switch (style)
        {
            case ScanStyle::forward:
                pos = pos + inc;
                pos = pos >= 1.0 ? pos - 1.0 : pos;
                break;
            case ScanStyle::forwardStay:
            {
                pos = pos + inc;
                const L end = moving & (pos >= 1.0);
                pos = end ? splat<D> (1.0) : pos;
                g.scanHeld = g.scanHeld | narrowMask<I> (end);
                break;
            }
            case ScanStyle::backAndForth:
            {
                pos = pos + __builtin_convertvector(g.scanDirection, D) * inc;
                const L top = pos >= 1.0;
                const L bottom = ~top & (pos <= 0.0);
                pos = top ? splat<D> (1.0) : (bottom ? D {} : pos);
                I direction = narrowMask<I> (top) ? splat<I> (-1) : g.scanDirection;
                direction = narrowMask<I> (bottom) ? splat<I> (1) : direction;
                g.scanDirection = narrowMask<I> (moving) ? direction : g.scanDirection;
                break;
            }
            case ScanStyle::backwardStay:
            {
                pos = pos - inc;
                const L end = moving & (pos <= 0.0);
                pos = end ? D {} : pos;
                g.scanHeld = g.scanHeld | narrowMask<I> (end);
                break;
            }
            case ScanStyle::backward:
                pos = pos - inc;
                pos = pos <= 0.0 ? pos + 1.0 : pos;
                break;
        }
        g.scanPosition = moving ? pos : g.scanPosition;
    }

    /** A curve's value between the points below and above (j is i + 1, or i at the last point). */
    static VORZEL_ALWAYS_INLINE F curveValue (const F (&points)[2], F fraction, bool stepped) noexcept
    {
        const F pi = points[0];
        if (stepped)
            return pi;
        const F pj = points[1];
        return pi + (pj - pi) * fraction;
    }

    /** std::clamp (v, 0, 1): NaN and -0 pass unchanged. */
    static VORZEL_ALWAYS_INLINE F clamp01 (F v) noexcept
    {
        const F atLeast0 = v < 0.0f ? F {} : v;
        return 1.0f < atLeast0 ? splat<F> (1.0f) : atLeast0;
    }

    static VORZEL_NOINLINE void drawJumps (Group& g, Random15& random, float jumpProb, L wrapped, F posA) noexcept
    {
        for (int l = 0; l < W; ++l)
        {
            if (wrapped[l] == 0)
                continue;
            const float u1 = random.uniform();
            if (jumpProb * 0.5f > u1)
            {
                const float u2 = random.uniform();
                g.jumpOffset[l] = u2 - posA[l];
            }
        }
    }

    static VORZEL_ALWAYS_INLINE void wholeCyclesOff (D& phase, L more) noexcept
    {
        phase = scalarWhere (more, phase, phase, [] (double value) { return value - std::floor (value); });
    }

    static VORZEL_ALWAYS_INLINE F wrap01 (F x, I live) noexcept
    {
        const I inUnit = (x >= 0.0f) & (x < 1.0f);
        if (! any (live & ~inUnit))
            return x; // the usual case: every position already within [0, 1)
        const I small = absolute<F, I> (x) < 8388608.0f;
        F r = x - __builtin_convertvector(__builtin_convertvector(x, I), F);
        r = r == 0.0f ? copySign<F, I> (F {}, x) : r;
        r = inUnit ? x : r;
        r = r < 0.0f ? r + 1.0f : r;
        return scalarWhere (live & ~inUnit & ~small, r, x, [] (float value) { return vorzel::wrap01 (value); });
    }

    static VORZEL_ALWAYS_INLINE D gritPhase (D phase, int steps, L live) noexcept
    {
        const double stepsD = static_cast<double> (steps);
        const D x = stepsD * phase;
        const L usual = (x >= 0.0) & (x < 2147483648.0);
        const D result = __builtin_convertvector(__builtin_convertvector(x, I), D) / stepsD;
        return scalarWhere (live & ~usual, result, phase, [steps] (double value) { return gritPhaseWithSteps (value, steps); });
    }

    static VORZEL_ALWAYS_INLINE D wrapPhase (D phase, L live) noexcept
    {
        return scalarWhere (live & ~((phase >= 0.0) & (phase < 1.0)), phase, phase,
                            [] (double value) { return vorzel::wrapPhase (value); });
    }

    static VORZEL_ALWAYS_INLINE D unitRemainder (D x, L live) noexcept
    {
        const L inUnit = (x >= 0.0) & (x < 1.0);
        const L inSecond = (x >= 1.0) & (x < 2.0);
        const D r = inSecond ? x - 1.0 : x;
        return scalarWhere (live & ~inUnit & ~inSecond, r, x, [] (double value) { return vorzel::unitRemainder (value); });
    }

    static VORZEL_ALWAYS_INLINE F crush (const CrushTable& table, F x, I live) noexcept
    {
        const float steps = table.stepCount();
        if (steps == 0.0f)
            return x;
        const F y = x * steps;
        const F magnitude = absolute<F, I> (y);
        const I inTable = magnitude < static_cast<float> (CrushTable::numLevels - 1);
        const I whole = __builtin_convertvector(magnitude, I);
        I k = whole + ((magnitude - __builtin_convertvector(whole, F) >= 0.5f) ? splat<I> (1) : I {});
        k = inTable ? k : I {};
        // the table's level k / steps is that single-precision quotient: four divisions cost less than a gather
        const F level = __builtin_convertvector(k, F) / steps;
        const F result = copySign<F, I> (level, y);
        return scalarWhere (live & ~inTable, result, x, [&table] (float value) { return table.crush (value); });
    }

    /** A read index within a cycle of n samples: itself where it is within the cycle already (the usual case),
        otherwise what `unusual` makes of it, lane by lane. */
    template <typename Unusual> static VORZEL_ALWAYS_INLINE I indexInCycle (I index, int n, I live, Unusual&& unusual) noexcept
    {
        const I inCycle = (index >= 0) & (index < n);
        return scalarWhere (live & ~inCycle, inCycle ? index : I {}, index, unusual);
    }

    /** readFramePair lane by lane: each lane's two frames given by the offsets of their first samples. */
    static VORZEL_ALWAYS_INLINE F readFramePair (const WavetableTable& table, I frame0, I frame1, F t, D p, bool interpolate,
                                                 I live) noexcept
    {
        const int n = table.cycleSize;
        const float* samples = table.samples.data();
        const D x = static_cast<double> (n) * p;
        if (interpolate)
        {
            const F xs = __builtin_convertvector(x, F);
            const I k = __builtin_convertvector(xs, I);
            // the cycle wraps: k mod n
            const I s0 = indexInCycle (k, n, live, [n] (int index) { return index == n ? 0 : ((index % n) + n) % n; });
            const I s1 = s0 + 1 == n ? I {} : s0 + 1;
            const F u = xs - __builtin_convertvector(k, F);
            F a0, a1, c0, c1;
            if (any (s1 == 0))
            {
                // a cycle's last sample: its neighbour is the cycle's first
                a0 = gather<F> (samples, frame0 + s0), a1 = gather<F> (samples, frame0 + s1);
                c0 = gather<F> (samples, frame1 + s0), c1 = gather<F> (samples, frame1 + s1);
            }
            else
            {
                gatherNeighbours (samples, frame0 + s0, a0, a1);
                gatherNeighbours (samples, frame1 + s0, c0, c1);
            }
            const F y0 = a0 + (a1 - a0) * u;
            const F y1 = c0 + (c1 - c0) * u;
            return y0 + (y1 - y0) * t;
        }

        const I whole = __builtin_convertvector(x, I);
        const I s = indexInCycle (whole, n, live, [n] (int index) { return std::clamp (index % n, 0, n - 1); });
        const F y0 = gather<F> (samples, frame0 + s), y1 = gather<F> (samples, frame1 + s);
        return y0 + (y1 - y0) * t;
    }

    static VORZEL_ALWAYS_INLINE void readOscillator (const LaneSlot& slot, const LaneContext& c, F framePos, D first, D second,
                                                     I live, F& left, F& right) noexcept
    {
        if (! slot.loaded)
        {
            left = right = F {};
            return;
        }
        const auto& table = *slot.table;
        const auto& s = c.settings;

        // the frame pair at fi, as framePairAt finds it
        const F fi = slot.lastFrame * framePos;
        const int last = table.numFrames - 1;
        I f0 = __builtin_convertvector(fi, I);
        const I negative = f0 < 0;
        f0 = negative ? I {} : (f0 > last ? splat<I> (last) : f0);
        I f1 = f0 + 1 > last ? splat<I> (last) : f0 + 1;
        f1 = negative ? splat<I> (std::min (1, last)) : f1;
        const F t = fi - __builtin_convertvector(f0, F);
        // where each lane's frames start (the table holds fewer than 2^31 samples); a silent lane reads frame 0
        const I frame0 = (live ? f0 : I {}) * table.cycleSize;
        const I frame1 = (live ? f1 : I {}) * table.cycleSize;

        const F firstRead = crush (c.crush, readFramePair (table, frame0, frame1, t, first, s.interpolate, live), live);
        const L same = second == first;
        const L liveD = widenMask<L> (live);
        if (! any (liveD & ~same))
        {
            left = firstRead + s.sameReadSide;
            right = firstRead - s.sameReadSide;
            return;
        }
        const F secondRead = crush (c.crush, readFramePair (table, frame0, frame1, t, second, s.interpolate, live), live);
        const F mid = (firstRead + secondRead) * 0.5f;
        const F side = (firstRead - secondRead) * 0.5f * s.stereoWidth;
        const I sameF = narrowMask<I> (same);
        left = sameF ? firstRead + s.sameReadSide : mid + side;
        right = sameF ? firstRead - s.sameReadSide : mid - side;
    }

    static VORZEL_NOINLINE F emptySlotSine (F phase, I live) noexcept
    {
        F result {};
        for (int l = 0; l < W; ++l)
            if (live[l] != 0)
                result[l] = std::sin (twoPiF * phase[l]);
        return result;
    }

    static VORZEL_ALWAYS_INLINE void filter (Group& g, const LaneContext& c, I live, F& left, F& right) noexcept
    {
        const auto& s = c.settings;
        const F octaves = s.filterLFODep * s.filterLfoValue * 3.0f + s.filterEnvAmt * g.levelF * 6.0f;
        const I moved = live & ~(octaves == g.lastOctaves);
        if (any (moved))
            redesign (g, c, moved, octaves);

        // An ended voice's filter keeps its state for the voice's next note; a lane holding no voice keeps nothing.
        if (any (g.occupied & ~live))
            runFilter<true> (g, live, left, right);
        else
            runFilter<false> (g, live, left, right);
    }

    template <bool someEnded> static VORZEL_ALWAYS_INLINE void runFilter (Group& g, I live, F& left, F& right) noexcept
    {
        F x[2] = { left, right };
        for (int k = 0; k < 2; ++k)
            for (int ch = 0; ch < 2; ++ch)
            {
                const F in = x[ch];
                F y = g.b0[k] * in;
                y = y + g.b1[k] * g.x1[k][ch];
                y = y + g.b2[k] * g.x2[k][ch];
                y = y - g.a1[k] * g.y1[k][ch];
                y = y - g.a2[k] * g.y2[k][ch];
                if constexpr (someEnded)
                {
                    g.x2[k][ch] = live ? g.x1[k][ch] : g.x2[k][ch];
                    g.x1[k][ch] = live ? in : g.x1[k][ch];
                    g.y2[k][ch] = live ? g.y1[k][ch] : g.y2[k][ch];
                    g.y1[k][ch] = live ? y : g.y1[k][ch];
                }
                else
                {
                    g.x2[k][ch] = g.x1[k][ch];
                    g.x1[k][ch] = in;
                    g.y2[k][ch] = g.y1[k][ch];
                    g.y1[k][ch] = y;
                }
                x[ch] = y;
            }
        left = x[0];
        right = x[1];
    }

    /** A moved cutoff, lane by lane, through each voice's own cached cutoff and design. */
    static VORZEL_NOINLINE void redesign (Group& g, const LaneContext& c, I moved, F octaves) noexcept
    {
        const auto& s = c.settings;
        for (int l = 0; l < W; ++l)
        {
            if (moved[l] == 0)
                continue;
            Voice& v = *g.voices[static_cast<size_t> (l)];
            auto& caches = v.caches;
            const float cutoff = caches.cutoff.get (octaves[l], g.velocity[l], s.filterFreq, voiceCutoff);
            if (caches.filterDesign.changed (cutoff, s.lowpassQ, c.sampleRate))
            {
                setLowpass (v.filter, cutoff, s.lowpassQ, c.sampleRate);
                g.loadCoefficients (l, v.filter);
            }
            g.lastOctaves[l] = octaves[l];
        }
    }
};

} // namespace vorzel::lanes::VORZEL_LANE_ISA
