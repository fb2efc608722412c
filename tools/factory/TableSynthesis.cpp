#include "tools/factory/TableSynthesis.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace vorzel::factory
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int frameOrder = 11; // 2^11 = frameSize
constexpr int shapeOversampling = 4;
constexpr int shapeOrder = frameOrder + 2; // 4 x frameSize points per sampled shape

/** Inverse transform of the first frameSize / 2 + 1 complex bins (re, im pairs) into a real frame. */
Frame inverseTransform (std::vector<float>& bins)
{
    juce::dsp::FFT fft (frameOrder);
    bins.resize (2 * frameSize, 0.0f);
    fft.performRealOnlyInverseTransform (bins.data());
    return Frame (bins.begin(), bins.begin() + frameSize);
}
} // namespace

Frame frameFromPartials (const std::vector<Partial>& partials)
{
    // a sin (2 pi (k x + p)) has the bin -i a e^(i 2 pi p) (up to the transform's overall scale, which
    // normalise() takes out).
    std::vector<float> bins (2 * frameSize, 0.0f);
    for (const auto& partial : partials)
    {
        if (partial.harmonic < 1 || partial.harmonic >= frameSize / 2)
            continue;
        const double angle = twoPi * partial.phase;
        const auto index = static_cast<size_t> (2 * partial.harmonic);
        bins[index] += static_cast<float> (partial.amplitude * std::sin (angle));
        bins[index + 1] += static_cast<float> (-partial.amplitude * std::cos (angle));
    }
    return inverseTransform (bins);
}

Frame frameFromShape (const std::function<double (double)>& shape, int highestHarmonic)
{
    constexpr int points = frameSize * shapeOversampling;
    std::vector<float> fine (2 * points, 0.0f);
    for (int i = 0; i < points; ++i)
        fine[static_cast<size_t> (i)] = static_cast<float> (shape (static_cast<double> (i) / points));

    juce::dsp::FFT fft (shapeOrder);
    fft.performRealOnlyForwardTransform (fine.data(), true);

    // Keep harmonics 1 .. highestHarmonic; DC and everything above go.
    std::vector<float> bins (2 * frameSize, 0.0f);
    const int last = std::min (highestHarmonic, frameSize / 2 - 1);
    for (int k = 1; k <= last; ++k)
    {
        bins[static_cast<size_t> (2 * k)] = fine[static_cast<size_t> (2 * k)];
        bins[static_cast<size_t> (2 * k + 1)] = fine[static_cast<size_t> (2 * k + 1)];
    }
    return inverseTransform (bins);
}

void normalise (Frame& frame, float peak)
{
    float largest = 0.0f;
    for (const float s : frame)
        largest = std::max (largest, std::abs (s));
    if (largest <= 0.0f)
        return;
    const float scale = peak / largest;
    for (auto& s : frame)
        s *= scale;
}

} // namespace vorzel::factory
