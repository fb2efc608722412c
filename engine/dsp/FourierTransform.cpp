/*
 * Moves single periods of a waveform between samples and harmonics. Both directions share one
 * in-place transform that works only on power-of-two lengths and does not check this itself:
 * harmonicsOf tests the length and falls back to a direct sum, while the other two rely on their
 * callers. Nothing is scaled until periodFromHarmonics divides by its scale.
 */
#include "engine/dsp/FourierTransform.h"

#include "engine/dsp/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
void transform (std::vector<std::complex<double>>& a, int sign);

bool isPowerOfTwo (int n) noexcept
{
    return n > 0 && (n & (n - 1)) == 0;
}

/** In-place radix-2 transform of a power-of-two length; sign -1 forward, +1 inverse (unscaled). */
void transform (std::vector<std::complex<double>>& a, int sign)
{
    const size_t n = a.size();
    // Puts the values in bit-reversed order, which the in-place stages below need. j counts up
    // with its carry running down from the top bit: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; a second swap would undo the first.
        if (i < j)
            std::swap (a[i], a[j]);
    }
    // Each stage joins neighbouring transforms of half the length into one, so a stage needs the
    // previous one finished.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const size_t half = length / 2;
        const double angle = sign * twoPi / static_cast<double> (length);
        for (size_t k = 0; k < half; ++k)
        {
            // each twiddle worked out from its own angle, so the error does not grow along the stage
            const double wr = std::cos (angle * static_cast<double> (k)), wi = std::sin (angle * static_cast<double> (k));
            for (size_t start = k; start < n; start += length)
            {
                const auto u = a[start];
                const auto x = a[start + half];
                // the product written out: the library's complex product also checks for infinities on every call
                const std::complex<double> v (x.real() * wr - x.imag() * wi, x.real() * wi + x.imag() * wr);
                a[start] = u + v;
                a[start + half] = u - v;
            }
        }
    }
}
} // namespace

void fourierTransform (std::vector<std::complex<double>>& values, bool inverse)
{
    transform (values, inverse ? +1 : -1);
}

std::vector<std::complex<double>> harmonicsOf (const float* period, int length, int count)
{
    count = std::clamp (count, 0, length / 2 + 1);
    std::vector<std::complex<double>> result (static_cast<size_t> (count));
    if (isPowerOfTwo (length))
    {
        std::vector<std::complex<double>> a (period, period + length);
        transform (a, -1);
        std::copy (a.begin(), a.begin() + count, result.begin());
        return result;
    }

    // Any other length: the direct sum, with the angles taken from a table of the length's own roots of unity.
    std::vector<std::complex<double>> roots (static_cast<size_t> (length));
    for (int k = 0; k < length; ++k)
        roots[static_cast<size_t> (k)] = std::polar (1.0, -twoPi * static_cast<double> (k) / static_cast<double> (length));
    for (int h = 0; h < count; ++h)
    {
        std::complex<double> sum;
        size_t index = 0;
        for (int n = 0; n < length; ++n)
        {
            sum += static_cast<double> (period[n]) * roots[index];
            // index stays h * n modulo length without a growing product. As h is below length, one
            // subtraction is enough: length 5 with h = 2 visits 0, 2, 4, 1, 3.
            index += static_cast<size_t> (h);
            if (index >= static_cast<size_t> (length))
                index -= static_cast<size_t> (length);
        }
        result[static_cast<size_t> (h)] = sum;
    }
    return result;
}

std::vector<float> periodFromHarmonics (const std::vector<std::complex<double>>& harmonics, int length, double scale)
{
    std::vector<std::complex<double>> a (static_cast<size_t> (length));
    // Stopping below length / 2 keeps a harmonic and its mirror in separate bins: length 8 fills 1
    // to 3 and 7 to 5, and bin 4 stays 0.
    const int count = std::min (static_cast<int> (harmonics.size()), length / 2);
    for (int h = 0; h < count; ++h)
    {
        a[static_cast<size_t> (h)] = harmonics[static_cast<size_t> (h)];
        // Harmonic 0 has no mirror, and length - 0 would index past the end.
        if (h > 0)
            a[static_cast<size_t> (length - h)] = std::conj (harmonics[static_cast<size_t> (h)]);
    }
    transform (a, +1);
    std::vector<float> period (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        period[static_cast<size_t> (n)] = static_cast<float> (a[static_cast<size_t> (n)].real() / scale);
    return period;
}

} // namespace vorzel
