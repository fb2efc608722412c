#pragma once

#include "engine/TesselAudioProcessor.h"
#include "tools/render/RenderOptions.h"

namespace vorzel::render
{

/** Sets one parameter to a plain value as a host would. Returns a one-line error (unknown ID, value out
    of the parameter's range), empty on success. */
juce::String applyParameterOverride (TesselAudioProcessor& processor, const ParameterOverride& change);

/** Loads the wavetable file into the slot (0 = A, 1 = B). Returns a one-line error, empty on success. */
juce::String applyWavetableOverride (TesselAudioProcessor& processor, const WavetableOverride& wavetable, int slot);

/** Applies --sustain-pedal, --pitch-bend-range, --band-limited and --tuning (with --keyboard-map) over the preset's
    play settings, and waits until the band-limited copies they ask for are made.
    Returns a one-line error (a tuning file that is missing or not read), empty on success; on error nothing
    changed. */
juce::String applyPlayOverrides (TesselAudioProcessor& processor, const RenderOptions& options);

} // namespace vorzel::render
