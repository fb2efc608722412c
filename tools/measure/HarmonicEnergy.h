#pragma once

#include <vector>

namespace vorzel::measure
{

/** How a held note's energy divides between its harmonics and everything else (aliases, noise), measured as a
    spectrum analyser would: the signal under a Blackman window, zero-padded to a power of two, its power spectrum;
    the bins within lobeBins (in bins of the signal's own length) of a multiple of the fundamental below half the
    sample rate count for that harmonic, every other bin as between. The window's main lobe is 3 bins each side, but
    its side lobes leak about -57 dB of every harmonic beyond them: a pure band-limited saw of one second measures
    -57 dB at 3 bins and -81 dB at 12 (the default), while a naive saw measures the same at both (-21.8 dB at C4,
    -12.5 dB at C7, 48 kHz). */
struct HarmonicEnergy
{
    std::vector<double> harmonics; // energy per harmonic, [h] for h * f0 (index 0: DC)
    double between = 0.0;          // energy in every other bin below half the sample rate

    double harmonicTotal() const noexcept;
    /** between against the harmonics (DC left out), in dB. */
    double betweenToHarmonicsDb() const noexcept;
    /** Harmonic h against harmonic 1, in dB. */
    double harmonicDb (int h) const noexcept;
};

/** The window: Blackman (side lobes at -58 dB), or the four-term Blackman-Harris (side lobes at -92 dB, main lobe 4
    bins each side), which resolves energy between the harmonics well below -80 dB. */
enum class Window
{
    blackman,
    blackmanHarris
};

HarmonicEnergy measureHarmonicEnergy (const std::vector<float>& signal, double sampleRate, double fundamental,
                                      double lobeBins = 12.0, Window shape = Window::blackman);

} // namespace vorzel::measure
