#pragma once

#include "CheckReport.h"
#include "HostileStates.h"
#include "PluginUnderTest.h"

namespace vorzel::host
{
/** What a host should see when it scans and loads the plug-in. */
struct HostExpectations
{
    juce::String name;
    juce::String manufacturer;
    juce::String version; // empty: not checked (the framework's LV2 hosting reads no version)
    int numParameters = 0;
    juce::String firstParameterName;
    juce::String lastParameterName;
    int numOutputChannels = 2;
};

/** The checks a host applies to a plug-in it loads. Each prints its findings into the report.
    `soundState` is a host-state blob naming wavetables, so that the processing checks hear sound. */
class HostChecks
{
public:
    HostChecks (const PluginUnderTest& plugin, const HostExpectations& expected, const juce::MemoryBlock& soundState,
                juce::int64 seed, CheckReport& report);

    /** Name, manufacturer, version, category (instrument) and channel counts from the scan. */
    void checkDescription();
    /** Number, names and defaults of the parameters the host sees. */
    void checkParameters();
    /** Every parameter randomised, saved through the host and restored into a fresh instance. */
    void checkStateRoundTrip();
    /** Blocks of 32 to 1024 samples at 44.1, 48 and 96 kHz with random notes and random automation. */
    void checkRandomProcessing();
    /** Blocks longer than the size the instance was prepared for. */
    void checkOversizedBlocks();
    /** States no plug-in wrote, restored one after another into an instance playing `soundState`: the host lives
        through each, the instance refuses each (it saves the very state it had) and still plays its sound. */
    void checkHostileStates (const std::vector<HostileState>& states);

private:
    std::unique_ptr<juce::AudioPluginInstance> makeInstance (double sampleRate, int blockSize, bool withSound);
    std::vector<juce::AudioProcessorParameter*> ourParameters (juce::AudioPluginInstance& instance) const;

    const PluginUnderTest& plugin;
    HostExpectations expected;
    juce::MemoryBlock soundState;
    juce::Random random;
    CheckReport& report;
};
} // namespace vorzel::host
