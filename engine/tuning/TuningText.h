#pragma once

#include "engine/tuning/ReadResult.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel
{

/** The text of a tuning file (a Scala scale or keyboard mapping) is at most this many characters, in a file of at
    most this many bytes; real ones are a few hundred. */
constexpr int maxTuningTextChars = 8192;

/** Reads a tuning file's text: only a regular file of at most maxTuningTextChars bytes, as UTF-8 when it is valid
    UTF-8 and as Latin-1 otherwise (older Scala files), then checked by checkTuningText. */
ReadResult<juce::String> readTuningFile (const juce::File& file);

/** Empty when the text may be a tuning file's: at most maxTuningTextChars characters, and no control characters
    but tab, line feed and carriage return; otherwise why not. */
juce::String checkTuningText (const juce::String& text);

/** One line of a tuning file that is not a comment ('!' first): its number (from 1) and its text. */
struct TuningLine
{
    int number = 0;
    juce::String text;
};

/** The lines of a tuning file (ended by LF or CR LF) without its comments; blank lines are kept. */
std::vector<TuningLine> tuningLines (const juce::String& text);

/** The first word of a line (up to a space or tab), which is what counts in it: the rest is a label. */
juce::String firstWord (const juce::String& line);

/** A whole number of at most 9 digits, no sign; nothing for anything else. */
std::optional<int> parseTuningCount (const juce::String& word);

} // namespace vorzel
