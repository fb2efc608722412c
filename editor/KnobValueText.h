#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Readable knob values: the value as its parameter steps it, followed by its unit. */
namespace vorzel
{

/** "0.010 s", "1200.0 Hz", "-1 oct"; a choice shows its name ("Forward"), a 0/1 switch "On" or "Off". */
juce::String knobValueText (const juce::RangedAudioParameter& parameter, const juce::String& unit, double plainValue);

} // namespace vorzel
