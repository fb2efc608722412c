#pragma once

#include "engine/voice/Voice.h"
#include "engine/voice/lanes/LaneVector.h"

#include <array>
#include <limits>

namespace vorzel::lanes::VORZEL_LANE_ISA
{

/** Up to W sounding voices laid out lane by lane (structure of arrays), for the length of one block: loaded from
    their Voice records before the block's samples and written back after them. Lane l holds voices[l]; lanes
    beyond `count` hold nothing and stay inactive. */
template <int W> struct VoiceLaneGroup
{
    using F = typename Lanes<W>::F;
    using D = typename Lanes<W>::D;
    using I = typename Lanes<W>::I;

    int count = 0;
    std::array<Voice*, W> voices {};

    I occupied {}; // lanes holding a voice
    I active {};
    F velocity {}, jumpOffset {}, velocityOffset {};
    D phaseA {}, phaseB {}, scanPosition {}, evoLfoPhase {}, posLfoPhase {};
    D incrementA {}, incrementB {}; // the block's phase steps (every voice in lanes keeps one pitch for the block)
    I scanDirection {}, scanHeld {};
    I stageA {}, stageF {}, stageB {};
    F levelA {}, levelF {}, levelB {};
    F pitchEnvLevel {};
    I pitchEnvDone {};
    F lastOctaves {}; // the filter-cutoff octaves each lane's cached cutoff was last asked for (NaN: ask again)

    // What the last sample found where nothing that moves them has moved since (no scan, no LFO, no jump):
    // the curves' values and the wrapped frame positions. Forgotten at the start of every block.
    F knownPosA {}, knownPosB {}, knownFrameA {}, knownFrameB {};
    bool positionsKnown = false, framePositionsKnown = false;
    // The curve points each lane's scan position lies between (its points i and j, i in knownSegment).
    F segmentA[2] {}, segmentB[2] {};
    I knownSegment {};
    bool segmentsKnown = false;

    // Each voice's filter: [section][channel] states and [section] coefficients.
    F x1[2][2] {}, x2[2][2] {}, y1[2][2] {}, y2[2][2] {};
    F b0[2] {}, b1[2] {}, b2[2] {}, a1[2] {}, a2[2] {};

    void add (Voice& v, double incA, double incB) noexcept
    {
        const int l = count++;
        voices[static_cast<size_t> (l)] = &v;
        occupied[l] = -1;
        active[l] = v.active ? -1 : 0;
        velocity[l] = v.velocity;
        jumpOffset[l] = v.jumpOffset;
        velocityOffset[l] = v.velocityOffset;
        phaseA[l] = v.phaseA;
        phaseB[l] = v.phaseB;
        scanPosition[l] = v.scanPosition;
        evoLfoPhase[l] = v.evoLfoPhase;
        posLfoPhase[l] = v.posLfoPhase;
        incrementA[l] = incA;
        incrementB[l] = incB;
        scanDirection[l] = v.scanDirection;
        scanHeld[l] = v.scanHeld ? -1 : 0;
        stageA[l] = static_cast<std::int32_t> (v.ampEnvA.stage);
        stageF[l] = static_cast<std::int32_t> (v.filterEnv.stage);
        stageB[l] = static_cast<std::int32_t> (v.ampEnvB.stage);
        levelA[l] = v.ampEnvA.level;
        levelF[l] = v.filterEnv.level;
        levelB[l] = v.ampEnvB.level;
        pitchEnvLevel[l] = v.pitchEnvLevel;
        pitchEnvDone[l] = v.pitchEnvDone ? -1 : 0;
        lastOctaves[l] = std::numeric_limits<float>::quiet_NaN();
        loadFilter (l, v.filter);
    }

    /** Takes a lane's filter coefficients from its voice's cascade (after the cascade was designed again). */
    void loadCoefficients (int l, const LowpassCascade& c) noexcept
    {
        const BiquadSection* sections[2] = { &c.section1, &c.section2 };
        for (int k = 0; k < 2; ++k)
        {
            b0[k][l] = sections[k]->b0;
            b1[k][l] = sections[k]->b1;
            b2[k][l] = sections[k]->b2;
            a1[k][l] = sections[k]->a1;
            a2[k][l] = sections[k]->a2;
        }
    }

    /** Writes every lane back to its voice. */
    void store() const noexcept
    {
        for (int l = 0; l < count; ++l)
        {
            Voice& v = *voices[static_cast<size_t> (l)];
            v.active = active[l] != 0;
            v.jumpOffset = jumpOffset[l];
            v.phaseA = phaseA[l];
            v.phaseB = phaseB[l];
            v.scanPosition = scanPosition[l];
            v.evoLfoPhase = evoLfoPhase[l];
            v.posLfoPhase = posLfoPhase[l];
            v.scanDirection = scanDirection[l];
            v.scanHeld = scanHeld[l] != 0;
            v.ampEnvA = { static_cast<EnvelopeStage> (stageA[l]), levelA[l] };
            v.filterEnv = { static_cast<EnvelopeStage> (stageF[l]), levelF[l] };
            v.ampEnvB = { static_cast<EnvelopeStage> (stageB[l]), levelB[l] };
            v.pitchEnvLevel = pitchEnvLevel[l];
            v.pitchEnvDone = pitchEnvDone[l] != 0;
            storeFilterState (l, v.filter);
        }
    }

private:
    void loadFilter (int l, const LowpassCascade& c) noexcept
    {
        const BiquadSection* sections[2] = { &c.section1, &c.section2 };
        for (int k = 0; k < 2; ++k)
            for (int ch = 0; ch < 2; ++ch)
            {
                x1[k][ch][l] = sections[k]->x1[ch];
                x2[k][ch][l] = sections[k]->x2[ch];
                y1[k][ch][l] = sections[k]->y1[ch];
                y2[k][ch][l] = sections[k]->y2[ch];
            }
        loadCoefficients (l, c);
    }

    void storeFilterState (int l, LowpassCascade& c) const noexcept
    {
        BiquadSection* sections[2] = { &c.section1, &c.section2 };
        for (int k = 0; k < 2; ++k)
            for (int ch = 0; ch < 2; ++ch)
            {
                sections[k]->x1[ch] = x1[k][ch][l];
                sections[k]->x2[ch] = x2[k][ch][l];
                sections[k]->y1[ch] = y1[k][ch][l];
                sections[k]->y2[ch] = y2[k][ch][l];
            }
    }
};

} // namespace vorzel::lanes::VORZEL_LANE_ISA
