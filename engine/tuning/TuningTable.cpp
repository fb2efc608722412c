/*
 * Works out which note number the 128 MIDI keys play. build takes a reference point, either key 60
 * as note 60 or the mapping's reference key at its frequency, and places the other keys by their
 * distance from it in cents. Keys outside the frequency limits are silenced, and a table without a
 * sounding key is refused.
 */
#include "engine/tuning/TuningTable.h"

#include <cmath>

namespace vorzel
{

double tunedNoteFrequency (double noteNumber) noexcept
{
    return 440.0 * std::pow (2.0, (noteNumber - 69.0) / 12.0);
}

TuningTable TuningTable::standard() noexcept
{
    TuningTable table;
    for (int key = 0; key < numKeys; ++key)
    {
        table.notes[static_cast<size_t> (key)] = static_cast<double> (key);
        table.sounds[static_cast<size_t> (key)] = true;
    }
    return table;
}

ReadResult<TuningTable> TuningTable::build (const ScalaScale& scale, const std::optional<KeyboardMapping>& mapping)
{
    using Result = ReadResult<TuningTable>;

    // Every key's note number is the reference's plus the key's distance from it in cents / 100: a scale of whole
    // hundreds of cents with a reference on a whole note number lands every key on a whole note number, exactly.
    double referenceNote = 60.0;
    double referenceCents = 0.0;
    if (mapping.has_value())
    {
        // Passing true lets the reference key lie outside firstKey..lastKey: it sets the pitch
        // even when it stays silent itself.
        const auto cents = mapping->centsOf (mapping->referenceKey, scale, true);
        if (! cents.has_value())
            return Result::refuse ("the keyboard mapping's reference key " + juce::String (mapping->referenceKey)
                                   + " plays nothing (x), so no frequency can be set");
        referenceCents = *cents;
        // A reference of 880 Hz gives 69 + 12 * log2(2) = 81.
        referenceNote = 69.0 + 12.0 * std::log2 (mapping->referenceHz / 440.0);
    }

    TuningTable table;
    bool anySounds = false;
    for (int key = 0; key < numKeys; ++key)
    {
        const auto cents =
            mapping.has_value() ? mapping->centsOf (key, scale) : std::optional<double> (scale.degreeCents (key - 60));
        const auto k = static_cast<size_t> (key);
        if (! cents.has_value())
            continue;

        // With the reference at 900 cents on note 69, a key at 0 cents lands on 69 - 9 = 60.
        table.notes[k] = referenceNote + (*cents - referenceCents) / 100.0;
        const double hz = tunedNoteFrequency (table.notes[k]);
        table.sounds[k] = std::isfinite (table.notes[k]) && hz >= minHz && hz <= maxHz;
        // A silenced key holds 0 like the skipped ones, so its unused pitch cannot make two tables
        // differ; a NaN left here would make a table unequal to itself.
        if (! table.sounds[k])
            table.notes[k] = 0.0;
        anySounds = anySounds || table.sounds[k];
    }

    if (! anySounds)
        return Result::refuse ("the tuning leaves every key silent (none lies between " + juce::String (static_cast<int> (minHz))
                               + " and " + juce::String (static_cast<int> (maxHz)) + " Hz)");
    return Result::accept (table);
}

} // namespace vorzel
