#pragma once

namespace vorzel
{

/** The parameter values the voices read, taken once per output sample and shared by all 16 voices. */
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
};

} // namespace vorzel
