#pragma once

#include "engine/tuning/KeyboardMapping.h"
#include "engine/tuning/ReadResult.h"
#include "engine/tuning/ScalaScale.h"

#include <array>
#include <optional>

namespace vorzel
{

/** The frequency of a (possibly fractional) MIDI note number, 12 to the octave with A4 (69) at 440 Hz:
    440 * 2^((note - 69) / 12) in double. For a whole number it is exactly the frequency the keys play untuned. */
double tunedNoteFrequency (double noteNumber) noexcept;

/** What each of the 128 MIDI keys plays: a note number on the 12-to-the-octave scale (fractional where the tuning
    lies between its keys), or nothing. Notes keep their pitch formula: a key plays tunedNoteFrequency of its
    note number, so a tuning that puts every key on a whole number plays exactly the untuned pitches. */
struct TuningTable
{
    static constexpr int numKeys = 128;
    /** Keys the tuning puts below minHz or above maxHz play nothing. */
    static constexpr double minHz = 1.0;
    static constexpr double maxHz = 100000.0;

    std::array<double, numKeys> notes {};
    std::array<bool, numKeys> sounds {};

    /** The untuned keyboard: key k plays note k. */
    static TuningTable standard() noexcept;

    /** The keys of a scale. Without a mapping, middle C (60) keeps its frequency (261.626 Hz) and the keys above and
        below it play the scale's degrees one after another, repeating at its period. With a mapping, its reference
        key plays its reference frequency and the other keys the pitches the mapping gives them relative to it.
        Refused when the mapping leaves its reference key unplayed or no key sounds. */
    static ReadResult<TuningTable> build (const ScalaScale& scale, const std::optional<KeyboardMapping>& mapping);

    bool keySounds (int key) const noexcept { return key >= 0 && key < numKeys && sounds[static_cast<size_t> (key)]; }
    double frequency (int key) const noexcept { return tunedNoteFrequency (notes[static_cast<size_t> (key)]); }

    bool operator== (const TuningTable& other) const noexcept { return notes == other.notes && sounds == other.sounds; }
    bool operator!= (const TuningTable& other) const noexcept { return ! (*this == other); }
};

} // namespace vorzel
