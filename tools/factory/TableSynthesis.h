#pragma once

#include <functional>
#include <vector>

/** Building one wavetable frame: from harmonic amplitudes, or from any periodic shape cut down to its lowest
    harmonics. Every frame made here is a sum of whole harmonics without DC, so it repeats seamlessly. */
namespace vorzel::factory
{

constexpr int frameSize = 2048;
using Frame = std::vector<float>;

/** One harmonic: amplitude and starting phase in cycles (0 gives a sine starting at zero). */
struct Partial
{
    int harmonic;
    double amplitude;
    double phase = 0.0;
};

/** The frame sum of the partials; harmonics outside 1 .. frameSize / 2 - 1 are left out. */
Frame frameFromPartials (const std::vector<Partial>& partials);

/** A shape of the phase (0 up to 1), sampled finely and kept up to its `highestHarmonic`. */
Frame frameFromShape (const std::function<double (double)>& shape, int highestHarmonic);

/** Scales a frame so that its largest absolute sample is `peak`; a silent frame stays silent. */
void normalise (Frame& frame, float peak);

/** A small repeatable random source for the tables that want one (noise bands, bell phases). */
class TableRandom
{
public:
    explicit TableRandom (unsigned int seed) : state (seed) {}
    /** Uniform in [0, 1). */
    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / static_cast<double> (1u << 24);
    }

private:
    unsigned int state;
};

} // namespace vorzel::factory
