#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

namespace vorzel::render
{

/** A one-line text progress bar redrawn in place with carriage returns. Draws nothing when disabled,
    and redraws only when the shown percentage changes. */
class ProgressBar
{
public:
    ProgressBar (bool enabled, std::FILE* stream);

    void update (juce::int64 done, juce::int64 total);

    /** Ends the line the bar was drawn on, if it was drawn at all. */
    void finish();

    /** The bar as text for a fraction from 0 to 1, e.g. "[#####               ]  25%". */
    static juce::String draw (double fraction);

private:
    bool enabled;
    std::FILE* stream;
    int lastPercent = -1;
};

/** True when the stream is a terminal (where a progress bar makes sense). */
bool isTerminal (std::FILE* stream);

} // namespace vorzel::render
