#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace vorzel
{
class TesselAudioProcessor;
}

/** The factory presets: each names its two tables, the parameters it moves away from their defaults and the
    shapes of its two evolution curves. */
namespace vorzel::factory
{

/** A curve's value (a frame position, 0 to 1) at a scan position x (0 to 1). */
using CurveShape = std::function<float (float x)>;

struct Setting
{
    const char* parameterId;
    float value; // plain value, as the knob shows it
};

struct PresetSpec
{
    const char* category; // the folder it lives in
    const char* name;     // the file name, without ".vorsl"
    const char* tableA;   // a factory wavetable's name
    const char* tableB;
    std::vector<Setting> settings; // every other parameter keeps its default
    CurveShape curveA;
    CurveShape curveB;
};

/** The presets, category by category. */
const std::vector<PresetSpec>& presets();

/** Writes a preset as the processor's own preset file, naming its tables inside `tableFolder` (absolute).
    The processor is only used for its parameter tree: its parameters are reset to their defaults first. */
bool writePreset (TesselAudioProcessor& processor, const PresetSpec& spec, const juce::File& tableFolder,
                  const juce::File& presetFile);

} // namespace vorzel::factory
