#pragma once

#include "engine/tuning/ReadResult.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel
{

/** A scale as a Scala (.scl) file gives it: a description and its pitches above the unison, in cents, the last of
    which is the period the scale repeats at (usually the octave, 1200 cents). */
struct ScalaScale
{
    /** The most pitches a scale may have. */
    static constexpr int maxPitches = 128;

    juce::String description;
    std::vector<double> cents; // pitch 1 .. n; n = cents.size() >= 1

    int size() const noexcept { return static_cast<int> (cents.size()); }
    double period() const noexcept { return cents.back(); }

    /** The pitch of a scale degree in cents above the unison, for any degree: degree 0 is the unison, degree n the
        period, and the scale repeats at its period in both directions (degree -1 is the last pitch below the
        period, one period down). */
    double degreeCents (int degree) const noexcept;

    /** Reads a .scl text strictly: lines starting with '!' are comments; the first other line is the
        description (it may be empty); the next gives the number of pitches (1 to maxPitches); then exactly that
        many pitch lines, each a number of cents (with a '.': "100.0", "-3.5") or a ratio of whole numbers ("3/2",
        "2"), the first word of the line counting and the rest being a label. Blank lines are skipped; anything
        after the last pitch but blank lines and comments is refused. Every pitch must be finite and the period
        must lie above the unison. */
    static ReadResult<ScalaScale> parse (const juce::String& text);

    /** A pitch word's value in cents: cents with a '.', a ratio otherwise; nothing when it is neither. */
    static std::optional<double> parsePitch (const juce::String& word);
};

} // namespace vorzel
