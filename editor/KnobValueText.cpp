#include "editor/KnobValueText.h"

#include <cmath>

namespace vorzel
{
namespace
{
/** As many decimals as the parameter's step has: 0.001 gives 3, 0.1 gives 1, 1 gives none. */
int decimalsForInterval (float interval)
{
    if (interval <= 0.0f || interval >= 1.0f)
        return interval <= 0.0f ? 3 : 0;
    return juce::jlimit (0, 6, static_cast<int> (std::ceil (-std::log10 (interval) - 1.0e-4)));
}

bool isSwitch (const juce::NormalisableRange<float>& range)
{
    return range.start == 0.0f && range.end == 1.0f && range.interval == 1.0f;
}
} // namespace

juce::String knobValueText (const juce::RangedAudioParameter& parameter, const juce::String& unit, double plainValue)
{
    const auto value = static_cast<float> (plainValue);
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
        return parameter.getText (parameter.convertTo0to1 (value), 64);

    const auto& range = parameter.getNormalisableRange();
    if (isSwitch (range))
        return value > 0.5f ? "On" : "Off";

    const auto snapped = range.snapToLegalValue (value);
    const int decimals = decimalsForInterval (range.interval);
    // The framework's number text takes 0 decimals to mean "as many as needed", so whole steps are rounded here.
    auto text = decimals > 0 ? juce::String (snapped, decimals) : juce::String (juce::roundToInt (snapped));
    if (text.startsWithChar ('-') && text.containsOnly ("-0."))
        text = text.substring (1); // no "-0.000"
    return unit.isEmpty() ? text : text + " " + unit;
}

} // namespace vorzel
