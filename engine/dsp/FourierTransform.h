#pragma once

#include <complex>
#include <vector>

namespace vorzel
{

/** The discrete Fourier transform of values (a power of two of them) in place: e^(-2 pi i k n / N) forward, e^(+...)
    unscaled inverse. */
void fourierTransform (std::vector<std::complex<double>>& values, bool inverse);

/** The discrete Fourier transform of one period, in double precision: X[h] = sum over n of x[n] e^(-2 pi i h n / N)
    for the harmonics h = 0..count-1 (count at most N / 2 + 1). A power-of-two N takes a fast transform, any other
    N the direct sum (N times count operations). */
std::vector<std::complex<double>> harmonicsOf (const float* period, int length, int count);

/** One period of `length` samples (a power of two, at least 2) holding the given harmonics: x[n] = sum over h of
    X[h] e^(2 pi i h n / length) / scale with the negative frequencies mirrored, so a spectrum taken from a period of
    N samples comes back with scale N at any length. Harmonics at or above length / 2 are left out. */
std::vector<float> periodFromHarmonics (const std::vector<std::complex<double>>& harmonics, int length, double scale);

} // namespace vorzel
