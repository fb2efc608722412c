#include "engine/dsp/OversampledSoftClip.h"

#include "engine/dsp/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace vorzel
{

namespace
{
double besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/** A window's history of n values kept twice over (2n floats): the newest n values lie contiguous, oldest first,
    ending at [at + n - 1]. */
void push (std::vector<ChannelPair>& history, size_t& at, ChannelPair x) noexcept
{
    const size_t n = history.size() / 2;
    history[at] = x;
    history[at + n] = x;
    at = at + 1 == n ? 0 : at + 1;
}

const ChannelPair* newestLast (const std::vector<ChannelPair>& history, size_t at) noexcept
{
    return history.data() + at; // [0] oldest, [n - 1] newest
}
} // namespace

HalfbandStage::HalfbandStage (int sideTaps)
{
    // Windowed sinc with the cut at a quarter of the higher rate; a Kaiser window for about 100 dB of stop band.
    const int k = std::max (1, sideTaps);
    const double beta = 10.06;
    const double halfLength = 2.0 * k;
    double sum = 0.0;
    for (int j = 0; j < k; ++j)
    {
        const double offset = 2.0 * j + 1.0;
        const double window = besselI0 (beta * std::sqrt (1.0 - (offset / halfLength) * (offset / halfLength))) / besselI0 (beta);
        const double tap = ((j % 2 == 0) ? 1.0 : -1.0) / (pi * offset) * window;
        taps.push_back (static_cast<float> (tap));
        sum += tap;
    }
    for (auto& tap : taps)
        tap = static_cast<float> (tap * (0.25 / sum)); // the odd taps of both sides and the centre's 1/2 sum to 1
    inputs.assign (4 * taps.size(), ChannelPair {});
    seconds.assign (4 * taps.size(), ChannelPair {});
    firsts.assign (2 * taps.size(), ChannelPair {});
}

void HalfbandStage::reset() noexcept
{
    std::fill (inputs.begin(), inputs.end(), ChannelPair {});
    std::fill (seconds.begin(), seconds.end(), ChannelPair {});
    std::fill (firsts.begin(), firsts.end(), ChannelPair {});
    inputAt = secondAt = firstAt = 0;
}

void HalfbandStage::upsample (ChannelPair x, ChannelPair& first, ChannelPair& second) noexcept
{
    // x[p - 2K + 1] .. x[p]: first = 2 sum t_j (x[p - K + 1 + j] + x[p - K - j]), second = x[p + 1 - K].
    push (inputs, inputAt, x);
    const size_t k = taps.size();
    const ChannelPair* h = newestLast (inputs, inputAt); // h[2K - 1] is x[p]
    ChannelPair sum {};
    for (size_t j = 0; j < k; ++j)
        sum += taps[j] * (h[k + j] + h[k - 1 - j]);
    first = 2.0f * sum;
    second = h[k];
}

ChannelPair HalfbandStage::downsample (ChannelPair first, ChannelPair second) noexcept
{
    // y[p] = 1/2 first[p + 1 - K] + sum t_j (second[p + 1 - K + j] + second[p - K - j]).
    push (seconds, secondAt, second);
    push (firsts, firstAt, first);
    const size_t k = taps.size();
    const ChannelPair* s = newestLast (seconds, secondAt); // s[2K - 1] is second[p]
    const ChannelPair* f = newestLast (firsts, firstAt);   // f[K - 1] is first[p]
    ChannelPair sum {};
    for (size_t j = 0; j < k; ++j)
        sum += taps[j] * (s[k + j] + s[k - 1 - j]);
    return 0.5f * f[0] + sum;
}

OversampledSoftClip::OversampledSoftClip() = default;

void OversampledSoftClip::reset() noexcept
{
    for (auto* stage : { &up1, &up2, &down2, &down1 })
        stage->reset();
}

StereoSample OversampledSoftClip::process (StereoSample in) noexcept
{
    ChannelPair a, b, q[4];
    up1.upsample (ChannelPair { in.left, in.right }, a, b);
    up2.upsample (a, q[0], q[1]);
    up2.upsample (b, q[2], q[3]);
    for (auto& v : q)
        v = ChannelPair { softClip (v[0]), softClip (v[1]) };
    const ChannelPair d0 = down2.downsample (q[0], q[1]);
    const ChannelPair d1 = down2.downsample (q[2], q[3]);
    const ChannelPair out = down1.downsample (d0, d1);
    return { out[0], out[1] };
}

} // namespace vorzel
