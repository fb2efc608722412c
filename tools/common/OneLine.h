#pragma once

#include <juce_core/juce_core.h>

namespace vorzel::tools
{

/** The text as one printable line: control characters (a newline in a file name or an argument, say) are
    shown as \x escapes, so a message about them stays on its one line. */
juce::String oneLine (const juce::String& text);

} // namespace vorzel::tools
