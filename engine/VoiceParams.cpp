/*
 * Turns raw parameter values into the factors the voices multiply by, so that exponentials and
 * powers are recomputed on a change of input and not for every sample. Each result has its own
 * memo, and the sample period is a hidden input to some of them, which ties derive to reset.
 */
#include "engine/VoiceParams.h"

#include "engine/Modulation.h"
#include "engine/ScanAndCurve.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
EnvelopeSettings deriveEnvelope (float a, float d, float s, float r, float dt, Memo<float>& decay, Memo<float>& release)
{
    // The 1 ms floor on all three times keeps the divisions by t below away from zero.
    const float attack = std::max (a, 0.001f);
    const float dec = std::max (d, 0.001f);
    const float rel = std::max (r, 0.001f);
    // Multiplied once per sample, the factor falls to e^-5, about 0.7 %, after t seconds. Sustain
    // passes through unchanged.
    return { attack,
             dec,
             s,
             rel,
             decay.get (dec, [dt] (float t) { return std::exp (-5.0f * dt / t); }),
             release.get (rel, [dt] (float t) { return std::exp (-5.0f * dt / t); }) };
}

double octaveFactor (float octave)
{
    return std::pow (2.0, static_cast<double> (std::round (octave)));
}
} // namespace

void VoiceParamDerivation::derive (VoiceParams& p, float dt)
{
    p.ampEnvA = deriveEnvelope (p.attack, p.decay, p.sustain, p.release, dt, decayA, releaseA);
    p.ampEnvB = deriveEnvelope (p.attack2, p.decay2, p.sustain2, p.release2, dt, decayB, releaseB);
    p.filterEnv = deriveEnvelope (p.filterAtt, p.filterDec, p.filterSus, p.filterRel, dt, decayF, releaseF);
    p.pitchEnvFactor = pitchEnv.get (p.pitchEnvDec, [dt] (float d) { return pitchEnvelopeFactor (d, dt); });
    p.detuneFactor = detune.get (p.detune, [] (float c) { return detuneFactor (c); });
    p.octaveFactorA = octaveA.get (p.octaveA, octaveFactor);
    p.octaveFactorB = octaveB.get (p.octaveB, octaveFactor);
    // Spread is split evenly: 20 puts A 10 cents down and B 10 cents up. The shared input needs
    // two memos, or B would be handed A's factor.
    p.spreadFactorA = spreadA.get (p.spread, [] (float s) { return std::pow (2.0, -static_cast<double> (s) / 2400.0); });
    p.spreadFactorB = spreadB.get (p.spread, [] (float s) { return std::pow (2.0, static_cast<double> (s) / 2400.0); });
    p.gritFactor = grit.get (p.grit, [] (float g) { return std::pow (1.0f - g, 3.0f); });
    p.crushSteps = crush.get (p.bitCrush, [] (float bits) { return crushSteps (bits); });
}

void VoiceParamDerivation::reset()
{
    // The memos are keyed by time alone, not dt, so stale factors would survive a new sample rate.
    for (auto* m : { &decayA, &releaseA, &decayB, &releaseB, &decayF, &releaseF, &pitchEnv, &grit, &crush })
        m->invalidate();
    for (auto* m : { &detune, &octaveA, &octaveB, &spreadA, &spreadB })
        m->invalidate();
}

} // namespace vorzel
