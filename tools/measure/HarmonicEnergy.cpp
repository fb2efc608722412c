/*
 * Splits a signal's spectrum into energy near the multiples of a fundamental and energy elsewhere.
 * The measurement windows the signal, transforms it and assigns each bin up to half the sample
 * rate to one side. The decibel methods divide one energy by another, so the transform's scale
 * cancels.
 */
#include "tools/measure/HarmonicEnergy.h"

#include "engine/dsp/MathConstants.h"
#include "engine/dsp/FourierTransform.h"

#include <cmath>
#include <complex>

namespace vorzel::measure
{

double HarmonicEnergy::harmonicTotal() const noexcept
{
    double total = 0.0;
    for (size_t h = 1; h < harmonics.size(); ++h)
        total += harmonics[h];
    return total;
}

double HarmonicEnergy::betweenToHarmonicsDb() const noexcept
{
    // The factor is 10, not 20, because the values are already squared magnitudes.
    return 10.0 * std::log10 (between / harmonicTotal());
}

double HarmonicEnergy::harmonicDb (int h) const noexcept
{
    return 10.0 * std::log10 (harmonics[static_cast<size_t> (h)] / harmonics[1]);
}

HarmonicEnergy measureHarmonicEnergy (const std::vector<float>& signal, double sampleRate, double fundamental, double lobeBins,
                                      Window shape)
{
    const size_t length = signal.size();
    // Rounds up to a power of two: 48000 samples give 65536, the rest staying zero.
    size_t size = 1;
    while (size < length)
        size *= 2;

    std::vector<std::complex<double>> values (size);
    for (size_t n = 0; n < length; ++n)
    {
        const double x = static_cast<double> (n) / static_cast<double> (length - 1);
        const double window = shape == Window::blackman
                                  ? 0.42 - 0.5 * std::cos (twoPi * x) + 0.08 * std::cos (2.0 * twoPi * x)
                                  : 0.35875 - 0.48829 * std::cos (twoPi * x) + 0.14128 * std::cos (2.0 * twoPi * x)
                                        - 0.01168 * std::cos (3.0 * twoPi * x);
        values[n] = window * static_cast<double> (signal[n]);
    }
    fourierTransform (values, false);

    HarmonicEnergy result;
    const double binHz = sampleRate / static_cast<double> (size);
    // Uses the unpadded length, which sets the window's width: 12 bins of 48000 samples at 48 kHz
    // are 12 Hz, though padded bins lie about 0.73 Hz apart.
    const double lobeHz = lobeBins * sampleRate / static_cast<double> (length);
    const auto count = static_cast<size_t> (std::floor ((sampleRate / 2.0) / fundamental)) + 1;
    result.harmonics.assign (count, 0.0);
    for (size_t k = 0; k <= size / 2; ++k)
    {
        const double hz = static_cast<double> (k) * binHz;
        const double energy = std::norm (values[k]);
        const auto nearest = static_cast<size_t> (std::lround (hz / fundamental));
        // The nearest multiple can lie past the last entry: at 48 kHz and 6500 Hz, count is 4, yet
        // 24000 Hz rounds to 4. The bound is therefore tested before indexing.
        if (nearest < count && std::abs (hz - static_cast<double> (nearest) * fundamental) <= lobeHz)
            result.harmonics[nearest] += energy;
        else
            result.between += energy;
    }
    return result;
}

} // namespace vorzel::measure
