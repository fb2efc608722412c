#pragma once

#include "engine/tuning/ReadResult.h"
#include "engine/tuning/ScalaScale.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel
{

/** Which scale degree each MIDI key plays, as a Scala keyboard mapping (.kbm) gives it. */
struct KeyboardMapping
{
    /** The longest mapping pattern read, in keys. */
    static constexpr int maxSize = 128;
    /** A key of the pattern that plays nothing ('x' in the file). */
    static constexpr int unmapped = -1;

    int size = 0;       // keys in the repeating pattern; 0: key after key, degree after degree
    int firstKey = 0;   // keys below it play nothing
    int lastKey = 127;  // keys above it play nothing
    int middleKey = 60; // the key that plays the pattern's first entry (degree 0 for a size of 0)
    int referenceKey = 69;
    double referenceHz = 440.0; // the frequency of the reference key
    int octaveDegree = 0;       // the degree the pattern repeats at; ignored for a size of 0
    std::vector<int> degrees;   // the pattern: a degree, or unmapped; fewer entries than size leave the rest unmapped

    /** The pitch a key plays in a scale, in cents above the middle key's, or nothing when the key plays nothing.
        With a size of 0 the keys play the scale's degrees one after another; otherwise the pattern repeats every
        size keys, each repeat the pitch of octaveDegree higher. Keys outside firstKey..lastKey play nothing unless
        `wholeKeyboard` (the reference key is placed by the pattern wherever it lies). */
    std::optional<double> centsOf (int key, const ScalaScale& scale, bool wholeKeyboard = false) const noexcept;

    /** Reads a .kbm text strictly: lines starting with '!' are comments and blank lines are skipped; the first
        word of each line counts. In order: the pattern's size (0 to maxSize), the first and last key (0 to 127,
        first at most last), the middle key, the reference key (0 to 127), the reference frequency (a plain
        number of Hz above 0, at most 100000), the degree the pattern repeats at, then up to size entries, each a
        degree (0 to 1023) or 'x'. Anything more is refused. */
    static ReadResult<KeyboardMapping> parse (const juce::String& text);
};

} // namespace vorzel
