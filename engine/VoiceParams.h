#pragma once

#include "engine/Envelope.h"
#include "engine/Memo.h"

namespace vorzel
{

/** The parameter values the voices read, taken once per output sample and shared by all 16 voices,
    plus the values worked out from them (see VoiceParamDerivation). */
struct VoiceParams
{
    float attack, decay, sustain, release;
    float attack2, decay2, sustain2, release2;
    float filterAtt, filterDec, filterSus, filterRel;
    float pitchEnvAmt, pitchEnvDec;
    float detune, uniDetune, glide;
    float evoTime, scanStyle, evoStepped, evoSteppedB;
    float evoLFORate, evoLFODepth, posLFORate, posLFODepth;
    float jumpProb;
    float octaveA, octaveB, spread;
    float grit, bitCrush;
    float stereoPhase, stereoWidth;
    float frameInterp, ringMod, oscMix;
    float filterPerVoice;
    // Block snapshots used by the per-voice filter.
    float filterFreq, filterQ, filterEnvAmt, filterLFODep;

    // Worked out from the values above.
    EnvelopeSettings ampEnvA, ampEnvB, filterEnv;
    float pitchEnvFactor; // per-sample pitch-envelope decay factor
    double detuneFactor;  // 2^(detune / 1200)
    double octaveFactorA; // 2^round(octaveA)
    double octaveFactorB; // 2^round(octaveB)
    double spreadFactorA; // 2^(-spread / 2400)
    double spreadFactorB; // 2^(+spread / 2400)
    float gritFactor;     // (1 - grit)^3
    float crushSteps;     // 2^bitCrush - 1, or 0 when the bit depth is off
};

/** Works out the derived values of VoiceParams, redoing each only when its input changed. */
class VoiceParamDerivation
{
public:
    void derive (VoiceParams& p, float dt);

    /** Forgets every remembered value (the sample period changed). */
    void reset();

private:
    Memo<float> decayA, releaseA, decayB, releaseB, decayF, releaseF, pitchEnv;
    Memo<double> detune, octaveA, octaveB, spreadA, spreadB;
    Memo<float> grit, crush;
};

} // namespace vorzel
