#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vorzel::host
{
/** One plug-in found through the framework's hosting code, as a DAW's scan would find it,
    and able to create as many fresh instances of it as a check needs. */
class PluginUnderTest
{
public:
    /** Scans a VST3 bundle (path to the .vst3 folder). */
    static std::unique_ptr<PluginUnderTest> scanVst3 (const juce::File& bundle, juce::String& error);

    /** Scans a folder of LV2 bundles and picks the plug-in with the given URI. */
    static std::unique_ptr<PluginUnderTest> scanLv2 (const juce::File& searchFolder, const juce::String& uri,
                                                     juce::String& error);

    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** A new instance with the given sample rate and block size; nullptr (with `error` set) on failure. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error) const;

private:
    PluginUnderTest (std::unique_ptr<juce::AudioPluginFormat> formatToUse, const juce::PluginDescription& found);

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
};
} // namespace vorzel::host
