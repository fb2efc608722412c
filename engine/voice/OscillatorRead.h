#pragma once

#include "engine/dsp/AlwaysInline.h"
#include "engine/dsp/ValueTypes.h"
#include "engine/dsp/VoiceMath.h"
#include "engine/voice/RenderContext.h"
#include "engine/voice/Voice.h"
#include "engine/wavetable/BandLimitedTable.h"
#include "engine/wavetable/WavetableTable.h"

#include <algorithm>

namespace vorzel
{

/** The read phases of both oscillators after the stereo phase offset: A's second read and B's first are moved by
    the offset (remainder by 1, B's brought up into [0, 1)). Without an offset (0, the default) they are the phases
    themselves: adding 0 and taking the remainder by 1 changes no phase here, as the phases are never -0 and are
    within [0, 1) (or NaN). */
template <typename D, typename M>
VORZEL_ALWAYS_INLINE void offsetPhases (const BlockSettings& s, D pA, D pB, M live, D& pAo, D& pBo) noexcept
{
    pAo = pA;
    pBo = pB;
    if (s.noStereoPhase)
        return;
    const double offset = static_cast<double> (s.stereoPhase);
    pAo = unitRemainder (offset + pA, live);
    pBo = unitRemainder (offset + pB, live);
    pBo = pBo < 0.0 ? pBo + 1.0 : pBo;
}

/** One oscillator's stereo pair where `live` is set: its slot's frame pair at frame position framePos read at the
    two phases, each bit-depth reduced, as a mid/side pair. Silence for an empty slot. */
template <typename V>
VORZEL_ALWAYS_INLINE Stereo<typename V::F> readOscillator (const SlotView& slot, const RenderContext& context,
                                                           typename V::F framePos, typename V::D first, typename V::D second,
                                                           typename V::MF live) noexcept
{
    using F = typename V::F;
    if (! slot.loaded)
        return {};
    const auto& table = *slot.table;
    const auto& s = context.settings;

    const auto frames = framePairAt (table, slot.lastFrame * framePos, live);
    const F firstRead = context.crush.crush (readFramePair<V> (table, frames, first, s.interpolate, live), live);
    // Without a stereo phase offset both reads are the same read x, and the pair is worked out without arithmetic
    // on x: its mid (x + x) / 2 is x (a table sample is within [-1, 1], so nothing overflows) and its side
    // (x - x) / 2 * width is +0 * width, worked out once per block.
    const auto same = second == first;
    if (! any (maskAs<typename V::MD> (live) && ! same))
        return { firstRead + s.sameReadSide, firstRead - s.sameReadSide };
    const F secondRead = context.crush.crush (readFramePair<V> (table, frames, second, s.interpolate, live), live);
    const auto pair = stereoPair (firstRead, secondRead, s.stereoWidth);
    const auto sameF = maskAs<typename V::MF> (same);
    return { sameF ? firstRead + s.sameReadSide : pair.left, sameF ? firstRead - s.sameReadSide : pair.right };
}

/** Samples over which a voice crossfades from one band-limited copy to the next when its pitch moves across them. */
constexpr int copyCrossfadeSamples = 64;

/** One oscillator's stereo pair from its slot's band-limited copies: the copy its phase step allows (chosen again
    whenever the step changes), crossfaded over copyCrossfadeSamples from the copy it read before, so that a change
    of copy does not click. */
inline StereoSample readBandLimitedOscillator (CopyChoice& choice, const SlotView& slot, const RenderContext& context,
                                               double increment, float framePos, double first, double second) noexcept
{
    const auto& copies = *slot.bandLimited;
    const int last = static_cast<int> (copies.levels.size()) - 1;
    if (increment != choice.increment)
    {
        const int level = copies.levelFor (increment);
        choice.increment = increment;
        if (level != choice.level)
        {
            if (choice.level >= 0)
            {
                choice.previous = choice.level;
                choice.fade = copyCrossfadeSamples;
            }
            choice.level = level;
        }
    }

    const auto& s = context.settings;
    const auto read = [&] (int level)
    {
        const auto& table = copies.levels[static_cast<size_t> (std::min (level, last))].table;
        const auto frames = framePairAt (table, slot.lastFrame * framePos, true);
        const float a = context.crush.crush (readBandLimited<ScalarValues> (table, frames, first));
        if (second == first)
            return StereoSample { a + s.sameReadSide, a - s.sameReadSide };
        const float b = context.crush.crush (readBandLimited<ScalarValues> (table, frames, second));
        return stereoPair (a, b, s.stereoWidth);
    };

    auto out = read (choice.level);
    if (choice.fade > 0)
    {
        const float g = static_cast<float> (choice.fade) / static_cast<float> (copyCrossfadeSamples);
        const auto before = read (choice.previous);
        // the first sample of a change is exactly the copy read before
        out = { before.left * g + out.left * (1.0f - g), before.right * g + out.right * (1.0f - g) };
        --choice.fade;
    }
    return out;
}

} // namespace vorzel
