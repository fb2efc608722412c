#pragma once

#include "tools/render/RenderOptions.h"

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

/** Prints "vorzel-render: error: <message>" on stderr. */
void reportError (const juce::String& message);

} // namespace vorzel::render
