#pragma once

#include "engine/dsp/VoiceMath.h"

#include <vector>

namespace vorzel
{

/** Left and right side by side, as two lanes of one vector. */
typedef float ChannelPair __attribute__ ((vector_size (2 * sizeof (float))));

/** One half-band low-pass stage for rate changes by 2 (a linear-phase FIR, Kaiser-windowed, its even taps zero but the
    centre), for left and right at once: upsample turns one sample into two at twice the rate, downsample two into
    one. Each direction keeps its own history; a new stage starts from silence. */
class HalfbandStage
{
public:
    /** sidesTaps: the non-zero odd taps on each side of the centre (the filter is 4 * sideTaps - 1 long). */
    explicit HalfbandStage (int sideTaps);

    void upsample (ChannelPair x, ChannelPair& first, ChannelPair& second) noexcept;
    ChannelPair downsample (ChannelPair first, ChannelPair second) noexcept;
    void reset() noexcept;

private:
    std::vector<float> taps;          // the odd taps of one side, nearest the centre first
    std::vector<ChannelPair> inputs;  // upsample's last 2K inputs, the newest last (kept twice over: no wrap in the sums)
    std::vector<ChannelPair> seconds; // downsample's last 2K second samples, the same way
    std::vector<ChannelPair> firsts;  // downsample's last K first samples, the same way
    size_t inputAt = 0, secondAt = 0, firstAt = 0;
};

/** The voice bus's soft clip worked out at four times the sample rate, so that the harmonics its curve adds above
    half the rate are filtered away instead of folding back: for band-limited playback, whose oscillators add none.
    Left and right each pass two half-band stages up and two down; the output is about 70 samples late. */
class OversampledSoftClip
{
public:
    OversampledSoftClip();

    StereoSample process (StereoSample in) noexcept;
    void reset() noexcept;

private:
    HalfbandStage up1 { 32 }, up2 { 8 }, down2 { 8 }, down1 { 32 };
};

} // namespace vorzel
