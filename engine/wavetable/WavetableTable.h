#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace vorzel
{

/** The cycle size a state or preset asks for when it names none. */
constexpr int defaultCycleSize = 2048;

/** The shortest frame the loader cuts: smaller requests are raised to it, and a file shorter than it gives no
    table (one frame of the whole file would be saved with a cycle size that a restore raises past the file). */
constexpr int minCycleSize = 16;

/** One oscillator's wavetable: a channel of an audio file cut into frames of cycleSize samples, stored frame
    after frame in one allocation. Never changed once a slot has published it, so any thread may read it for
    as long as it holds it. */
struct WavetableTable
{
    std::vector<float> samples; // numFrames * cycleSize
    int numFrames = 0;
    int cycleSize = 0;
    juce::String fileName; // without extension, as the editor shows it
    juce::String filePath;

    const float* frame (int index) const noexcept
    {
        return samples.data() + static_cast<size_t> (index) * static_cast<size_t> (cycleSize);
    }
};

/** Rounds a sample to a multiple of 1/32767 and clamps it to [-1, 1]; NaN becomes 0. */
float quantiseSample (float x) noexcept;

/** Cuts numSamples of one channel into frames of the requested size, raised to minCycleSize and cut to the file's
    length. No frames when not even one frame of minCycleSize fits, so every table it gives restores to itself:
    asked again for its own cycle size, it cuts the same frames. */
WavetableTable cutIntoFrames (const float* samples, int numSamples, int requestedCycleSize);

/** The two neighbouring frames that a fractional frame position fi crossfades, as the offsets of their first
    samples (the table holds fewer than 2^31 samples), and the crossfade amount: fi truncated toward zero and
    clamped to the table (a negative position pairs frames 0 and 1). */
template <typename F> struct FramePair
{
    IntsOf<F> frame0 {}, frame1 {};
    F t {};
};

/** The frame pair at fi where `live` is set (elsewhere frame 0 twice). The table must hold frames. */
template <typename F, typename M>
VORZEL_ALWAYS_INLINE FramePair<F> framePairAt (const WavetableTable& table, F fi, M live) noexcept
{
    using I = IntsOf<F>;
    const int last = table.numFrames - 1;
    I f0 = convert<I> (fi);
    const auto negative = f0 < 0;
    f0 = negative ? I {} : (f0 > last ? splat<I> (last) : f0);
    I f1 = f0 + 1 > last ? splat<I> (last) : f0 + 1;
    f1 = negative ? splat<I> (std::min (1, last)) : f1;
    const F t = fi - convert<F> (f0);
    return { (live ? f0 : I {}) * table.cycleSize, (live ? f1 : I {}) * table.cycleSize, t };
}

/** A read index within a cycle of n samples: itself where it is within the cycle already (the usual case),
    otherwise what `unusual` makes of it (where `live` is set). */
template <typename I, typename M, typename Unusual>
VORZEL_ALWAYS_INLINE I indexInCycle (I index, int n, M live, Unusual&& unusual) noexcept
{
    const auto inCycle = (index >= 0) && (index < n);
    return scalarWhere (live && ! inCycle, inCycle ? index : I {}, index, unusual);
}

/** One sample of a frame pair at cycle phase p (0 <= p < 1), read through V's gathers: linear between the cycle's
    samples (the cycle wraps to its first sample) or truncated, then crossfaded between the two frames. */
template <typename V>
VORZEL_ALWAYS_INLINE typename V::F readFramePair (const WavetableTable& table, const FramePair<typename V::F>& frames,
                                                  typename V::D p, bool interpolate, typename V::MF live) noexcept
{
    using F = typename V::F;
    using I = typename V::I;
    const int n = table.cycleSize;
    const float* samples = table.samples.data();
    const auto x = static_cast<double> (n) * p;
    const F t = frames.t;
    if (interpolate)
    {
        const F xs = convert<F> (x);
        const I k = convert<I> (xs);
        // k mod n, taken without a division in the usual case 0 <= k < n
        const I s0 = indexInCycle (k, n, live, [n] (int index) { return index == n ? 0 : ((index % n) + n) % n; });
        const I s1 = s0 + 1 == n ? I {} : s0 + 1; // the cycle wraps to its first sample
        const F u = xs - convert<F> (k);
        F a0, a1, c0, c1;
        if (any (s1 == 0))
        {
            // a cycle's last sample: its neighbour is the cycle's first
            a0 = V::gather (samples, frames.frame0 + s0), a1 = V::gather (samples, frames.frame0 + s1);
            c0 = V::gather (samples, frames.frame1 + s0), c1 = V::gather (samples, frames.frame1 + s1);
        }
        else
        {
            V::gatherNeighbours (samples, frames.frame0 + s0, a0, a1);
            V::gatherNeighbours (samples, frames.frame1 + s0, c0, c1);
        }
        const F y0 = a0 + (a1 - a0) * u;
        const F y1 = c0 + (c1 - c0) * u;
        return y0 + (y1 - y0) * t;
    }

    const I whole = convert<I> (x);
    const I s = indexInCycle (whole, n, live, [n] (int index) { return std::clamp (index % n, 0, n - 1); });
    const F y0 = V::gather (samples, frames.frame0 + s), y1 = V::gather (samples, frames.frame1 + s);
    return y0 + (y1 - y0) * t;
}

/** One wavetable sample at fractional frame position fi and cycle phase p (0 <= p < 1); 0 for a table without
    frames. */
float readSample (const WavetableTable& table, float fi, double p, bool interpolate) noexcept;

} // namespace vorzel
