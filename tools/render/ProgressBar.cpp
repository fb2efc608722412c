/*
 * Shows a render's progress on one line of a stream. The last percentage drawn is the only state
 * between calls: it suppresses redraws that would look the same, and -1 means that no line is
 * open.
 */
#include "tools/render/ProgressBar.h"

#include <unistd.h>

namespace vorzel::render
{

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (bool shouldDraw, std::FILE* output) : enabled (shouldDraw), stream (output) {}

juce::String ProgressBar::draw (double fraction)
{
    const double clamped = juce::jlimit (0.0, 1.0, fraction);
    // Both figures round down, so a full bar appears only at the end: 0.999 gives 39 of 40 marks
    // and 99%.
    const int filled = static_cast<int> (clamped * barWidth);
    const int percent = static_cast<int> (clamped * 100.0);
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", barWidth - filled) + "] "
           + juce::String (percent).paddedLeft (' ', 3) + "%";
}

void ProgressBar::update (juce::int64 done, juce::int64 total)
{
    if (! enabled)
        return;

    // An empty job counts as complete, which also avoids dividing by zero.
    const double fraction = total > 0 ? static_cast<double> (done) / static_cast<double> (total) : 1.0;
    const int percent = static_cast<int> (juce::jlimit (0.0, 1.0, fraction) * 100.0);
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    // The text has a constant width, so each redraw covers the previous one entirely.
    std::fprintf (stream, "\rrendering %s", draw (fraction).toRawUTF8());
    std::fflush (stream);
}

void ProgressBar::finish()
{
    if (enabled && lastPercent >= 0)
    {
        std::fputc ('\n', stream);
        std::fflush (stream);
    }
    lastPercent = -1;
}

bool isTerminal (std::FILE* stream)
{
    return ::isatty (::fileno (stream)) != 0;
}

} // namespace vorzel::render
