/*
 * Lays the command line's choices over a processor that already holds its preset. Each function
 * returns an empty string on success or one error line naming the option at fault, so a caller can
 * stop at the first that is not empty.
 */
#include "tools/render/ProcessorOverrides.h"

namespace vorzel::render
{

juce::String applyParameterOverride (TesselAudioProcessor& processor, const ParameterOverride& change)
{
    auto* parameter = processor.parameterState().getParameter (change.id);
    if (parameter == nullptr)
        return "--set: unknown parameter '" + change.id + "'";

    // Both ends of the range are accepted: 0 to 1 takes 1 and refuses 1.5. The check comes before
    // the conversion below, which would pull an outside value to the nearest end without a word.
    const auto& range = parameter->getNormalisableRange();
    if (change.plainValue < range.start || change.plainValue > range.end)
        return "--set: " + change.id + " takes values from " + juce::String (range.start) + " to " + juce::String (range.end)
               + ", not " + juce::String (change.plainValue);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (change.plainValue));
    return {};
}

juce::String applyWavetableOverride (TesselAudioProcessor& processor, const WavetableOverride& wavetable, int slot)
{
    const auto option = juce::String (slot == 0 ? "--wavetable-a" : "--wavetable-b");
    // A relative path is taken from the working directory; an absolute one stands as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (wavetable.path);
    if (! file.existsAsFile())
        return option + ": '" + file.getFullPathName() + "' is not a file";

    if (! processor.loadWavetable (file, wavetable.cycleSize, slot))
        return option + ": cannot load '" + file.getFullPathName()
               + "' as a wavetable (unknown format, or shorter than one frame)";
    return {};
}

juce::String applyPlayOverrides (TesselAudioProcessor& processor, const RenderOptions& options)
{
    // Changes gather in this copy, so the early return on a tuning error leaves the processor's
    // settings untouched. The two flags can only be switched on here: without the option, the
    // preset's value stays.
    auto settings = processor.getPlaySettings();
    if (options.sustainPedal)
        settings.sustainPedal = true;
    if (options.pitchBendRange.has_value())
        settings.pitchBendRange = *options.pitchBendRange;
    if (options.bandLimited)
        settings.bandLimited = true;

    if (options.tuningPath.isNotEmpty())
    {
        const auto here = juce::File::getCurrentWorkingDirectory();
        const auto mapFile = options.keyboardMapPath.isNotEmpty() ? here.getChildFile (options.keyboardMapPath) : juce::File();
        auto tuning = Tuning::fromFiles (here.getChildFile (options.tuningPath), mapFile);
        if (! tuning.ok())
            return (options.keyboardMapPath.isNotEmpty() ? "--tuning/--keyboard-map: " : "--tuning: ") + tuning.error;
        settings.tuning = std::move (*tuning.value);
    }

    // The settings go in before the wait, so that the work they start is covered by it.
    processor.setPlaySettings (settings);
    processor.finishBackgroundWork(); // an offline render starts with the band-limited copies made
    return {};
}

} // namespace vorzel::render
