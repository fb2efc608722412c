#include "engine/dsp/Reverb.h"

#include <algorithm>

namespace vorzel
{

Reverb::Reverb()
{
    // The framework's order: the default parameters first, then the 44100 Hz set-up, which resets the
    // smoothing to those values.
    setParameters (Parameters());
    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (44100.0, 0.01);
}

void Reverb::setParameters (const Parameters& p) noexcept
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;

    const float wet = p.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (p.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));

    const bool frozen = p.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

void Reverb::reset() noexcept
{
    left.clear();
    right.clear();
    atRest = true;
}

namespace
{
bool isExactSilence (const float* samples, int numSamples) noexcept
{
    return std::all_of (samples, samples + numSamples, [] (float x) { return x == 0.0f; });
}
} // namespace

void Reverb::processStereo (float* const l, float* const r, const int numSamples) noexcept
{
    const bool silentInput = isExactSilence (l, numSamples) && isExactSilence (r, numSamples);
    const bool gliding = damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing() || wetGain1.isSmoothing()
                         || wetGain2.isSmoothing();

    if (silentInput && atRest && ! gliding)
    {
        // Zero lines fed zeros stay zero and give out zeros: every comb and all-pass yields +0, so each output
        // sample is +0 * wet + +0 * wet + (+-0) * dry = +0 whatever the sign of the zero that came in. A line
        // of zeros sounds the same from any position, so not advancing the positions changes nothing.
        std::fill (l, l + numSamples, 0.0f);
        std::fill (r, r + numSamples, 0.0f);
        return;
    }

    processStereoFully (l, r, numSamples);

    // Only a silent block can have let the tail die away; the lines are looked at once its output is silent too
    // (a tail still ringing is never zero at the output: the first nonzero sample ends the look).
    atRest =
        silentInput && isExactSilence (l, numSamples) && isExactSilence (r, numSamples) && left.isSilent() && right.isSilent();
}

void Reverb::processStereoFully (float* const l, float* const r, const int numSamples) noexcept
{
    atRest = false; // until a silent block has looked at the lines again
    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (l[i] + r[i]) * gain;
        const float damp = damping.getNextValue();
        const float feedbck = feedback.getNextValue();

        const float outL = left.process (input, damp, feedbck);
        const float outR = right.process (input, damp, feedbck);

        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();

        l[i] = outL * wet1 + outR * wet2 + l[i] * dry;
        r[i] = outR * wet1 + outL * wet2 + r[i] * dry;
    }
}

} // namespace vorzel
