#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorzel::tools
{

/** A whole decimal number that is the entire text (optional sign, digits, nothing else). */
std::optional<juce::int64> parseWholeNumber (const juce::String& text);

/** A finite decimal number that is the entire text ("2", "-0.5", "1e-3"); no "nan", no "inf". */
std::optional<double> parseFiniteNumber (const juce::String& text);

} // namespace vorzel::tools
