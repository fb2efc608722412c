/*
 * Advances LFO phases, counted in cycles and kept by the caller between calls, and turns them into
 * sine values or a pitch factor.
 */
#include "engine/dsp/Lfo.h"

#include "engine/dsp/MathConstants.h"

#include <cmath>

namespace vorzel
{

float advanceVoiceLfo (double& phase, float rateHz, double sampleRate) noexcept
{
    return advanceVoiceLfo (phase, rateHz / sampleRate);
}

double advancePitchLfo (double& phase, int n, float rateHz, float depthSemitones, double sampleRate) noexcept
{
    phase = phase + n * 0.5 * rateHz / sampleRate;
    if (phase > 1.0)
        phase = phase - 1.0;

    const float value = static_cast<float> (std::sin (twoPi * phase));
    // A depth of 12 semitones doubles the frequency at the sine's peak.
    return std::pow (2.0, static_cast<double> (depthSemitones) * static_cast<double> (value) / 12.0);
}

float advanceFilterLfo (double& phase, int numSamples, float rateHz, double sampleRate) noexcept
{
    phase += numSamples * static_cast<double> (rateHz) / sampleRate;
    // Drops every whole cycle at once, however long the block: 2.3 becomes 0.3.
    phase -= std::floor (phase);
    return static_cast<float> (std::sin (twoPi * phase));
}

} // namespace vorzel
