#include "tools/factory/FactoryWavetables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorzel::factory
{

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;

/** Position of frame `index` along the table, 0 for the first frame and 1 for the last. */
double position (int index, int numFrames)
{
    return numFrames > 1 ? static_cast<double> (index) / (numFrames - 1) : 0.0;
}

/** Exponential sweep from a to b (both positive) as t runs from 0 to 1. */
double sweep (double a, double b, double t)
{
    return a * std::pow (b / a, t);
}

double lerp (double a, double b, double t)
{
    return a + (b - a) * t;
}

//==============================================================================
// Spectra of the classic shapes, harmonic k (sine phase).
double triangleAmplitude (int k)
{
    return k % 2 == 1 ? ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k) : 0.0;
}
double sawAmplitude (int k)
{
    return 1.0 / k;
}
double squareAmplitude (int k)
{
    return k % 2 == 1 ? 1.0 / k : 0.0;
}
double sineAmplitude (int k)
{
    return k == 1 ? 1.0 : 0.0;
}

/** Sine, then triangle, then saw, then square, each flowing into the next. */
Frame analogMorph (int index, int numFrames)
{
    using Spectrum = double (*) (int);
    constexpr std::array<Spectrum, 4> shapes { sineAmplitude, triangleAmplitude, sawAmplitude, squareAmplitude };
    const double t = position (index, numFrames) * 3.0;
    const int segment = std::min (2, static_cast<int> (t));
    const double u = t - segment;

    std::vector<Partial> partials;
    for (int k = 1; k <= 256; ++k)
    {
        const double rolloff = 1.0 / (1.0 + std::pow (k / 160.0, 4.0)); // softens the top for high notes
        const double a = lerp (shapes[static_cast<size_t> (segment)](k), shapes[static_cast<size_t> (segment + 1)](k), u);
        if (a != 0.0)
            partials.push_back ({ k, a * rolloff });
    }
    return frameFromPartials (partials);
}

/** A pulse narrowing from a square (50 %) to a thin 4 % spike. */
Frame pulseWidth (int index, int numFrames)
{
    const double width = lerp (0.5, 0.04, position (index, numFrames));
    return frameFromShape ([width] (double x) { return x < width ? 1.0 : -1.0; }, 200);
}

/** A saw restarted by a master cycle: the slave's ratio climbs from 1 to 8, the classic tearing sync sweep. */
Frame hardSync (int index, int numFrames)
{
    const double ratio = lerp (1.0, 8.0, position (index, numFrames));
    return frameFromShape (
        [ratio] (double x)
        {
            const double slave = x * ratio;
            return 2.0 * (slave - std::floor (slave)) - 1.0;
        },
        200);
}

/** Odd harmonics added one by one: from a sine to a hollow, clarinet-like stack. */
Frame oddHarmonics (int index, int /*numFrames*/)
{
    std::vector<Partial> partials;
    for (int n = 0; n <= index; ++n)
    {
        const int k = 2 * n + 1;
        partials.push_back ({ k, 1.0 / std::sqrt (static_cast<double> (k)) });
    }
    return frameFromPartials (partials);
}

/** Even harmonics added one by one over a steady fundamental: octaves and fifths, brass and organ-like. */
Frame evenHarmonics (int index, int /*numFrames*/)
{
    std::vector<Partial> partials { { 1, 1.0 } };
    for (int n = 1; n <= index + 1; ++n)
        partials.push_back ({ 2 * n, 0.8 / std::pow (static_cast<double> (n), 0.6) });
    return frameFromPartials (partials);
}

/** A voice singing A, E, I, O, U: harmonics of a low voice weighted by three formants gliding between vowels. */
Frame vowelFormants (int index, int numFrames)
{
    struct Vowel
    {
        double f1, f2, f3;
    };
    constexpr std::array<Vowel, 5> vowels {
        { { 730, 1090, 2440 }, { 530, 1840, 2480 }, { 270, 2290, 3010 }, { 570, 840, 2410 }, { 300, 870, 2240 } }
    };
    const double t = position (index, numFrames) * 4.0;
    const int from = std::min (3, static_cast<int> (t));
    const double u = t - from;
    const auto& a = vowels[static_cast<size_t> (from)];
    const auto& b = vowels[static_cast<size_t> (from + 1)];
    const std::array<double, 3> formants { lerp (a.f1, b.f1, u), lerp (a.f2, b.f2, u), lerp (a.f3, b.f3, u) };
    constexpr std::array<double, 3> levels { 1.0, 0.6, 0.3 };

    constexpr double voicePitch = 130.0; // the formants sit where a voice near C3 has them
    std::vector<Partial> partials;
    for (int k = 1; k <= 150; ++k)
    {
        const double f = k * voicePitch;
        double a = 0.0;
        for (size_t i = 0; i < formants.size(); ++i)
        {
            const double bandwidth = 60.0 + 0.06 * formants[i];
            const double d = (f - formants[i]) / bandwidth;
            a += levels[i] / (1.0 + d * d);
        }
        partials.push_back ({ k, a / std::sqrt (static_cast<double> (k)) });
    }
    return frameFromPartials (partials);
}

/** Two-operator FM at a 1:1 ratio, the index rising from 0 (a sine) to 6 (a bright, reedy tone). */
Frame fmIndex (int index, int numFrames)
{
    const double modIndex = 6.0 * position (index, numFrames);
    return frameFromShape ([modIndex] (double x) { return std::sin (twoPi * x + modIndex * std::sin (twoPi * x)); }, 200);
}

/** Bell-like clang: sparse, mostly odd partials that die away from the top down through the frames. */
Frame bellPartials (int index, int numFrames)
{
    struct BellPartial
    {
        int harmonic;
        double level;
    };
    constexpr std::array<BellPartial, 11> bell { { { 1, 1.0 },
                                                   { 2, 0.55 },
                                                   { 3, 0.12 },
                                                   { 5, 0.5 },
                                                   { 7, 0.4 },
                                                   { 9, 0.12 },
                                                   { 11, 0.35 },
                                                   { 13, 0.25 },
                                                   { 17, 0.2 },
                                                   { 19, 0.12 },
                                                   { 23, 0.1 } } };
    const double t = position (index, numFrames);
    TableRandom random (7u); // the same phases in every frame, so the frames flow into each other
    std::vector<Partial> partials;
    for (const auto& p : bell)
        partials.push_back ({ p.harmonic, p.level * std::exp (-3.0 * t * p.harmonic / 8.0), random.next() });
    return frameFromPartials (partials);
}

/** A sine turning into a saw while it is crushed ever harder: fewer levels (256 down to 4) and coarser steps (1 up to
    32 samples). */
Frame bitCrushed (int index, int numFrames)
{
    const double t = position (index, numFrames);
    const double levels = std::round (sweep (256.0, 4.0, t));
    const double hold = std::round (sweep (1.0, 32.0, t)) / frameSize;
    return frameFromShape (
        [levels, hold, t] (double x)
        {
            const double held = std::floor (x / hold) * hold;
            const double shape = lerp (std::sin (twoPi * held), 1.0 - 2.0 * held, t);
            return std::round (shape * levels * 0.5) / (levels * 0.5);
        },
        480);
}

/** Tonewheel organ registrations, four frames each, from a flute to full organ. Drawbar levels 0 to 8 for the
    8', 4', 2 2/3', 2', 1 3/5', 1 1/3' and 1' bars (harmonics 1, 2, 3, 4, 5, 6 and 8). */
Frame drawbars (int index, int numFrames)
{
    constexpr std::array<int, 7> harmonics { 1, 2, 3, 4, 5, 6, 8 };
    constexpr std::array<std::array<int, 7>, 8> registrations { { { 8, 0, 0, 0, 0, 0, 0 },
                                                                  { 8, 8, 0, 0, 0, 0, 0 },
                                                                  { 8, 8, 8, 0, 0, 0, 0 },
                                                                  { 8, 6, 8, 6, 0, 0, 0 },
                                                                  { 8, 8, 8, 8, 0, 0, 4 },
                                                                  { 6, 8, 8, 6, 4, 4, 6 },
                                                                  { 8, 8, 8, 8, 8, 8, 8 },
                                                                  { 4, 8, 6, 8, 8, 8, 8 } } };
    const double t = position (index, numFrames) * (registrations.size() - 1);
    const int from = std::min (static_cast<int> (registrations.size()) - 2, static_cast<int> (t));
    const double u = t - from;
    std::vector<Partial> partials;
    for (size_t i = 0; i < harmonics.size(); ++i)
    {
        const double level =
            lerp (registrations[static_cast<size_t> (from)][i], registrations[static_cast<size_t> (from + 1)][i], u);
        if (level > 0.0)
            partials.push_back ({ harmonics[i], std::pow (2.0, (level - 8.0) / 2.0) }); // 3 dB a drawbar step
    }
    return frameFromPartials (partials);
}

/** Noise in a band that climbs from the low harmonics to the top, with a quiet fundamental underneath. */
Frame bandNoise (int index, int numFrames)
{
    const double centre = sweep (3.0, 240.0, position (index, numFrames));
    TableRandom random (1000u + static_cast<unsigned int> (index));
    std::vector<Partial> partials { { 1, 0.15 } };
    for (int k = 2; k <= 400; ++k)
    {
        const double octaves = std::log2 (k / centre);
        const double a = std::exp (-octaves * octaves / (2.0 * 0.35 * 0.35)) * (0.5 + random.next());
        partials.push_back ({ k, a, random.next() });
    }
    return frameFromPartials (partials);
}

/** A saw behind a 4-pole low-pass whose cutoff opens from the fundamental to the 256th harmonic. */
Frame sawLowpass (int index, int numFrames)
{
    const double cutoff = sweep (1.0, 256.0, position (index, numFrames));
    std::vector<Partial> partials;
    for (int k = 1; k <= 400; ++k)
        partials.push_back ({ k, sawAmplitude (k) / std::sqrt (1.0 + std::pow (k / cutoff, 8.0)) });
    return frameFromPartials (partials);
}

/** A saw through a resonant low-pass: the resonant peak climbs from the 2nd to the 128th harmonic. */
Frame resonantSweep (int index, int numFrames)
{
    const double cutoff = sweep (2.0, 128.0, position (index, numFrames));
    constexpr double q = 6.0;
    std::vector<Partial> partials;
    for (int k = 1; k <= 400; ++k)
    {
        const double r = k / cutoff;
        const double response = 1.0 / std::sqrt ((1.0 - r * r) * (1.0 - r * r) + (r / q) * (r / q));
        partials.push_back ({ k, sawAmplitude (k) * response });
    }
    return frameFromPartials (partials);
}

/** Casio-style phase distortion: a cosine whose phase is bent ever harder, from round to a sharp resonant sweep. */
Frame phaseDistortion (int index, int numFrames)
{
    const double knee = lerp (0.5, 0.03, position (index, numFrames));
    return frameFromShape (
        [knee] (double x)
        {
            const double bent = x < knee ? 0.5 * x / knee : 0.5 + 0.5 * (x - knee) / (1.0 - knee);
            return -std::cos (twoPi * bent);
        },
        240);
}

/** A sine folded back on itself as its drive climbs from 1 to 9: the west-coast folder sound. */
Frame wavefold (int index, int numFrames)
{
    const double drive = lerp (1.0, 9.0, position (index, numFrames));
    return frameFromShape ([drive] (double x) { return std::sin (0.5 * pi * drive * std::sin (twoPi * x)); }, 240);
}

/** The fundamental with one more harmonic that steps up the series frame by frame (2nd to 33rd): glassy scans. */
Frame partialScan (int index, int /*numFrames*/)
{
    return frameFromPartials ({ { 1, 1.0 }, { index + 2, 0.7 } });
}

/** A comb moving through a bright spectrum, the phaser-like sweep of a short delay. */
Frame combSweep (int index, int numFrames)
{
    const double delay = lerp (0.02, 0.25, position (index, numFrames));
    std::vector<Partial> partials;
    for (int k = 1; k <= 200; ++k)
    {
        const double comb = 0.5 + 0.5 * std::cos (twoPi * k * delay);
        partials.push_back ({ k, comb / std::sqrt (static_cast<double> (k)) });
    }
    return frameFromPartials (partials);
}

/** A sine driven into a soft clipper, from clean to almost square. */
Frame saturatedSine (int index, int numFrames)
{
    const double drive = sweep (1.0, 24.0, position (index, numFrames));
    return frameFromShape ([drive] (double x) { return std::tanh (drive * std::sin (twoPi * x)); }, 200);
}
} // namespace

const std::vector<WavetableSpec>& wavetables()
{
    static const std::vector<WavetableSpec> specs {
        { "Analog Morph", "sine, triangle, saw and square flowing into each other", 64, analogMorph },
        { "Pulse Width", "a pulse narrowing from square to a thin spike", 32, pulseWidth },
        { "Hard Sync", "a synced saw sweeping its ratio from 1 to 8", 32, hardSync },
        { "Odd Harmonics", "odd harmonics added one by one, hollow and woody", 32, oddHarmonics },
        { "Even Harmonics", "even harmonics over the fundamental, brassy octaves", 32, evenHarmonics },
        { "Vowel Formants", "a voice gliding through A, E, I, O and U", 40, vowelFormants },
        { "FM Index", "1:1 FM with the index rising from 0 to 6", 32, fmIndex },
        { "Bell Partials", "sparse clangorous partials dying away from the top", 32, bellPartials },
        { "Bit Crushed", "a sine turning into a saw as it loses levels and sample steps", 32, bitCrushed },
        { "Drawbars", "tonewheel organ registrations from flute to full", 32, drawbars },
        { "Band Noise", "a noise band climbing over a quiet fundamental", 32, bandNoise },
        { "Saw Lowpass", "a saw behind an opening 4-pole low-pass", 32, sawLowpass },
        { "Resonant Sweep", "a saw through a climbing resonant peak", 32, resonantSweep },
        { "Phase Distortion", "a cosine bent into a sharp resonant sweep", 32, phaseDistortion },
        { "Wavefold", "a sine folded with rising drive", 32, wavefold },
        { "Partial Scan", "the fundamental and one partial stepping up the series", 32, partialScan },
        { "Comb Sweep", "a comb filter moving through a bright spectrum", 32, combSweep },
        { "Saturated Sine", "a sine driven from clean to nearly square", 32, saturatedSine },
    };
    return specs;
}

std::vector<float> renderWavetable (const WavetableSpec& spec)
{
    std::vector<float> samples;
    samples.reserve (static_cast<size_t> (spec.numFrames) * frameSize);
    for (int i = 0; i < spec.numFrames; ++i)
    {
        auto frame = spec.makeFrame (i, spec.numFrames);
        normalise (frame, framePeak);
        samples.insert (samples.end(), frame.begin(), frame.end());
    }
    return samples;
}

} // namespace vorzel::factory
