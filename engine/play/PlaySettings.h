#pragma once

#include "engine/tuning/Tuning.h"

#include <optional>

namespace vorzel
{

/** How the sound answers a keyboard player, beyond its parameters: the sustain pedal, the pitch wheel and the
    tuning. Part of the sound (saved with it), not host parameters. All off by default, which plays exactly as the
    engine always has: controller 64 and pitch bend are ignored and the keys play 12 equal steps to the octave. */
struct PlaySettings
{
    static constexpr int maxPitchBendRange = 24;

    /** Controller 64 holds released notes while it is at 64 or above; they release when it goes below. */
    bool sustainPedal = false;
    /** Semitones a full bend moves every voice, up or down; 0 ignores pitch bend. */
    int pitchBendRange = 0;
    /** The keys' tuning; none plays 12 equal steps with A4 at 440 Hz. */
    std::optional<Tuning> tuning;
    /** The oscillators read band-limited copies of their tables, chosen by each voice's pitch, so that no harmonic
        passes half the sample rate; off reads the tables as they are (the exact sound). */
    bool bandLimited = false;

    bool isDefault() const noexcept { return ! sustainPedal && pitchBendRange == 0 && ! tuning.has_value() && ! bandLimited; }
    static bool isValidPitchBendRange (int semitones) noexcept { return semitones >= 0 && semitones <= maxPitchBendRange; }

    bool operator== (const PlaySettings& other) const noexcept
    {
        return sustainPedal == other.sustainPedal && pitchBendRange == other.pitchBendRange && tuning == other.tuning
               && bandLimited == other.bandLimited;
    }
    bool operator!= (const PlaySettings& other) const noexcept { return ! (*this == other); }
};

} // namespace vorzel
