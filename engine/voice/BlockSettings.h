#pragma once

#include "engine/dsp/Envelope.h"
#include "engine/dsp/Memo.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/voice/EngineParameters.h"
#include "engine/voice/Scan.h"

namespace vorzel
{

/** Everything the voices read during one block: the controls' values and what is worked out from them once
    per block (factors, increments, steps), so the per-sample work only does what changes per sample. */
struct BlockSettings
{
    double sampleRate = 44100.0;
    float dt = 1.0f / 44100.0f; // one sample period, in single precision

    // Envelopes and pitch
    EnvelopeSettings ampEnvA {}, ampEnvB {}, filterEnv {};
    float pitchEnvAmt = 0.0f;
    float pitchEnvFactor = 1.0f; // per-sample pitch-envelope decay factor
    double detuneFactor = 1.0;   // 2^(detune / 1200)
    float uniDetune = 0.0f;
    float glide = 0.0f;
    double pitchLfoMultiplier = 1.0;  // this block's pitch-LFO factor
    double pitchBendMultiplier = 1.0; // this block's pitch-wheel factor (exactly 1 while bend is off)

    // Scan, curves, LFOs, jumps
    double scanIncrement = 0.0;
    ScanStyle scanStyle = ScanStyle::forward;
    bool steppedA = false, steppedB = false;
    float evoLFODepth = 0.0f, posLFODepth = 0.0f;
    double evoLfoIncrement = 0.0, posLfoIncrement = 0.0; // rate / sample rate
    float jumpProb = 0.0f;

    // Oscillators
    double octaveSpreadA = 1.0; // 2^round(octaveA) * 2^(-spread / 2400)
    double octaveSpreadB = 1.0; // 2^round(octaveB) * 2^(+spread / 2400)
    float grit = 0.0f;
    float gritFactor = 1.0f; // (1 - grit)^3
    float crushSteps = 0.0f; // 2^bitCrush - 1, or 0 when the bit depth is off
    float stereoPhase = 0.0f, stereoWidth = 0.5f;
    bool noStereoPhase = true; // stereoPhase is 0 (either sign)
    float sameReadSide = 0.0f; // the side of stereoPair (x, x, stereoWidth) for a finite x: +0 * 0.5 * width
    bool interpolate = true;
    RingMix ringMix; // ringMod and oscMix with what follows from them

    // Filter
    bool filterPerVoice = false; // filterPerVoice above 0.5: every voice runs its own filter
    bool globalFilter = true;    // filterPerVoice below 0.5: the global filter runs on the bus
    float filterFreq = 20000.0f, filterQ = 0.707f, filterEnvAmt = 0.0f, filterLFODep = 0.0f;
    float lowpassQ = 0.707f;     // the Q both filters are designed with: filterQ, at least 0.1
    float filterLfoValue = 0.0f; // this block's filter-LFO value

    float noiseLevel = 0.0f;
};

/** Works out a block's settings from the parameters, redoing each transcendental only when one of its inputs
    changed (the sample period among them), so a new sample rate needs no reset. */
class BlockSettingsDerivation
{
public:
    void derive (BlockSettings& s, const EngineParameters& p, double sampleRate);

private:
    EnvelopeDerivation ampEnvA, ampEnvB, filterEnv;
    Memo<float, float, float> pitchEnv; // decay time, sample period
    Memo<double, float> detune, octaveA, octaveB, spreadA, spreadB;
    Memo<float, float> grit, crush;
};

} // namespace vorzel
