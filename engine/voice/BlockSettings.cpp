/*
 * Turns the raw parameters into the values the voices read during a block. derive writes into the
 * caller's settings but leaves pitchLfoMultiplier, pitchBendMultiplier and filterLfoValue as they
 * were. Costly powers go through memo members, so the same derivation object has to be kept from
 * block to block for them to save work. The sample rate must not be 0, since the sample period and
 * the LFO increments divide by it.
 */
#include "engine/voice/BlockSettings.h"

#include "engine/dsp/VoiceMath.h"
#include "engine/voice/Modulation.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
double octaveFactor (float octave)
{
    // Rounding first keeps the shift to whole octaves: a control at 0.6 gives 2^1 = 2.
    return std::pow (2.0, static_cast<double> (std::round (octave)));
}
} // namespace

void BlockSettingsDerivation::derive (BlockSettings& s, const EngineParameters& p, double sampleRate)
{
    const float dt = 1.0f / static_cast<float> (sampleRate);
    s.sampleRate = sampleRate;
    s.dt = dt;

    s.ampEnvA = ampEnvA.derive (p[Param::attack], p[Param::decay], p[Param::sustain], p[Param::release], dt);
    s.ampEnvB = ampEnvB.derive (p[Param::attack2], p[Param::decay2], p[Param::sustain2], p[Param::release2], dt);
    s.filterEnv = filterEnv.derive (p[Param::filterAtt], p[Param::filterDec], p[Param::filterSus], p[Param::filterRel], dt);
    // Deliberate: the pitch envelope starts at full depth and only decays; its attack parameter exists (and is
    // saved) but the engine does not read it.
    s.pitchEnvAmt = p[Param::pitchEnvAmt];
    s.pitchEnvFactor = pitchEnv.get (p[Param::pitchEnvDec], dt, pitchEnvelopeFactor);
    s.detuneFactor = detune.get (p[Param::detune], [] (float c) { return detuneFactor (c); });
    s.uniDetune = p[Param::uniDetune];
    s.glide = p[Param::glide];

    s.scanIncrement = scanIncrement (p[Param::evoTime], sampleRate);
    s.scanStyle = scanStyleOf (p[Param::scanStyle]);
    s.steppedA = p[Param::evoStepped] > 0.5f;
    s.steppedB = p[Param::evoSteppedB] > 0.5f;
    s.evoLFODepth = p[Param::evoLFODepth];
    s.posLFODepth = p[Param::posLFODepth];
    // The increment is in LFO cycles per sample: 2 Hz at 48000 Hz is about 0.0000417.
    s.evoLfoIncrement = p[Param::evoLFORate] / sampleRate;
    s.posLfoIncrement = p[Param::posLFORate] / sampleRate;
    s.jumpProb = p[Param::jumpProb];

    const float spread = p[Param::spread];
    // Half the spread goes to either side: 20 cents put A 10 cents down and B 10 cents up, 20
    // apart.
    s.octaveSpreadA = octaveA.get (p[Param::octaveA], octaveFactor)
                      * spreadA.get (spread, [] (float c) { return std::pow (2.0, -static_cast<double> (c) / 2400.0); });
    s.octaveSpreadB = octaveB.get (p[Param::octaveB], octaveFactor)
                      * spreadB.get (spread, [] (float c) { return std::pow (2.0, static_cast<double> (c) / 2400.0); });
    s.grit = p[Param::grit];
    s.gritFactor = grit.get (s.grit, [] (float g) { return std::pow (1.0f - g, 3.0f); });
    s.crushSteps = crush.get (p[Param::bitCrush], [] (float bits) { return crushSteps (bits); });
    s.stereoPhase = p[Param::stereoPhase];
    s.stereoWidth = p[Param::stereoWidth];
    // For a finite width the product is zero but keeps the width's sign, so a negative width gives
    // -0, which a plain 0 would lose.
    s.sameReadSide = (0.0f * 0.5f) * s.stereoWidth;
    s.noStereoPhase = s.stereoPhase == 0.0f;
    s.interpolate = p[Param::frameInterp] > 0.5f;
    s.ringMix = makeRingMix (p[Param::ringMod], p[Param::oscMix]);

    // A value of exactly 0.5 sets neither of the two flags.
    s.filterPerVoice = p[Param::filterPerVoice] > 0.5f;
    s.globalFilter = p[Param::filterPerVoice] < 0.5f;
    s.filterFreq = p[Param::filterFreq];
    s.filterQ = p[Param::filterQ];
    // filterQ itself stays as the control gives it; the lower limit applies to this copy.
    s.lowpassQ = std::max (s.filterQ, 0.1f);
    s.filterEnvAmt = p[Param::filterEnvAmt];
    s.filterLFODep = p[Param::filterLFODep];
    s.noiseLevel = p[Param::noiseLevel];
}

} // namespace vorzel
