#pragma once

#include "tools/render/RenderOptions.h"

#include <optional>

namespace vorzel::render
{

/** Exit statuses of vorzel-render. */
enum ExitStatus : int
{
    exitSuccess = 0,
    exitBadInput = 1,  // arguments, MIDI file, wavetable or parameter override
    exitBadPreset = 2, // the preset cannot be loaded
    exitOutputFailed = 3,
    exitInterrupted = 130
};

/** Runs one render from checked options: preset, MIDI, render, WAV. Errors and warnings go to stderr as
    single lines; returns the exit status. */
int runRender (const RenderOptions& options);

/** "59.5 minutes", "23.9 hours": a length for a message. */
juce::String describeSeconds (double seconds);

/** Why a render of totalSamples (nullopt: too long to count) may not be made under the limit; empty when it may. */
juce::String lengthRefusal (std::optional<juce::int64> totalSamples, double sampleRate, double maxLengthSeconds);

/** Prints "vorzel-render: error: <message>" on stderr. */
void reportError (const juce::String& message);

} // namespace vorzel::render
