#pragma once

#include "engine/wavetable/WavetableTable.h"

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

    struct Level
    {
        int harmonics = 0;
        WavetableTable table; // the source's frames, band-limited
    };

    std::vector<Level> levels; // harmonics falling

    /** The level to read at a phase step of `increment` cycles per sample: the one with the most harmonics that all
        stay below half the sample rate (harmonics * increment < 1/2); the fundamental alone when none does. */
    int levelFor (double increment) const noexcept;
};

/** The band-limited copies of every frame of a table (no levels for a table without frames). */
BandLimitedTable makeBandLimited (const WavetableTable& table);

} // namespace vorzel
