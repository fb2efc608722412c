#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/wavetable/WavetableTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorzel
{

/** Copies of a wavetable with fewer harmonics, for playing it high without aliasing. Level 0 keeps every harmonic of
    each frame up to maxHarmonics (and at most half the cycle size); each further level keeps about a quarter octave
    fewer, down to the fundamental alone. A level's frames hold their harmonics, in level and phase as the frame has
    them, in cycles of a power of two samples, at least `oversampling` times as many as harmonics, so that reading
    between the samples adds little of its own. Made off the audio thread; immutable once made. */
struct BandLimitedTable
{
    static constexpr int maxHarmonics = 2048;
    static constexpr int oversampling = 8;
    /** The highest a kept harmonic may reach, as a fraction of the sample rate: below 0.45, so that the last tenth
        below half the rate stays free for the transition bands of the oversampled stages after the oscillators
        (20 kHz at 44.1 kHz, 21.6 kHz at 48 kHz). */
    static constexpr double highestFraction = 0.45;

    struct Level
    {
        int harmonics = 0;
        WavetableTable table; // the source's frames, band-limited
    };

    std::vector<Level> levels; // harmonics falling
    /** The table these are copies of (kept alive with them): the voices read them only while it is the slot's. */
    std::shared_ptr<const WavetableTable> source;

    /** The level to read at a phase step of `increment` cycles per sample: the one with the most harmonics that all
        stay below highestFraction of the sample rate (harmonics * increment < highestFraction); the fundamental alone
        when none does. */
    int levelFor (double increment) const noexcept;
};

/** The band-limited copies of every frame of a table (no levels for a table without frames). */
BandLimitedTable makeBandLimited (const WavetableTable& table, const std::function<bool()>& stop = {});
/** The same, holding on to the table it was made from; asks `stop` between frames and gives no levels once it says
    to stop. */
BandLimitedTable makeBandLimited (std::shared_ptr<const WavetableTable> table, const std::function<bool()>& stop);

/** One sample of a band-limited level's frame pair at cycle phase p (0 <= p < 1), read through V's gathers: between
    the cycle's samples by the 6-point Lagrange polynomial (the samples from two before the phase to three after it,
    the cycle wrapping; its cycle size is a power of two), then crossfaded between the two frames. On cycles that hold
    their harmonics 8 times over, the polynomial's own images stay below -90 dB. */
template <typename V>
VORZEL_ALWAYS_INLINE typename V::F readBandLimited (const WavetableTable& level, const FramePair<typename V::F>& frames,
                                                    typename V::D p) noexcept
{
    using F = typename V::F;
    using I = typename V::I;
    using D = typename V::D;
    const int n = level.cycleSize;
    const float* samples = level.samples.data();
    const D x = static_cast<double> (n) * p;
    const I k = convert<I> (x);
    const F u = convert<F> (x - convert<D> (k));
    const F a = u + 2.0f, b = u + 1.0f, d = u - 1.0f, e = u - 2.0f, f = u - 3.0f;
    const F ab = a * b, de = d * e;
    const F weights[6] = { b * u * de * f * (-1.0f / 120.0f), a * u * de * f * (1.0f / 24.0f),  ab * de * f * (-1.0f / 12.0f),
                           ab * u * e * f * (1.0f / 12.0f),   ab * u * d * f * (-1.0f / 24.0f), ab * u * de * (1.0f / 120.0f) };
    F y0 {}, y1 {};
    for (int i = 0; i < 6; ++i)
    {
        const I s = (k + (i - 2)) & (n - 1);
        y0 = y0 + weights[i] * V::gather (samples, frames.frame0 + s);
        y1 = y1 + weights[i] * V::gather (samples, frames.frame1 + s);
    }
    return y0 + (y1 - y0) * frames.t;
}

} // namespace vorzel
