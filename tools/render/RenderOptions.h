#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

namespace vorzel::render
{

/** A parameter set from the command line, applied after the preset: `--set id=plainValue`. */
struct ParameterOverride
{
    juce::String id;
    float plainValue = 0.0f;
};

/** A wavetable file from the command line that replaces what the preset names for one oscillator. */
struct WavetableOverride
{
    juce::String path; // empty: keep the preset's wavetable
    int cycleSize = 2048;
};

/** Longest render made unless the user allows more with --max-length, in seconds of audio (the last MIDI event
    plus the tail): a stray event hours into a file cannot make the tool fill a disk unasked. */
constexpr double defaultMaxLengthSeconds = 3600.0;

/** Everything one render needs to know, as given on the command line. */
struct RenderOptions
{
    juce::String presetPath;
    juce::String midiPath;
    juce::String outputPath;
    juce::String savePresetPath; // --save-preset: the sound as set up, written as a preset with its tables inside
    int sampleRate = 44100;
    int blockSize = 512;
    double tailSeconds = 2.0;
    double maxLengthSeconds = defaultMaxLengthSeconds;
    bool quiet = false;
    std::vector<ParameterOverride> parameterOverrides;
    std::array<WavetableOverride, 2> wavetables; // index 0 oscillator A, 1 oscillator B

    // Play settings that replace the preset's: given options only, the rest stay as the preset has them.
    bool sustainPedal = false;         // --sustain-pedal: on
    bool bandLimited = false;          // --band-limited: on
    std::optional<int> pitchBendRange; // --pitch-bend-range N
    juce::String tuningPath;           // --tuning FILE.scl
    juce::String keyboardMapPath;      // --keyboard-map FILE.kbm (with --tuning only)
};

constexpr int minSampleRate = 8000;
constexpr int maxSampleRate = 384000;
constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 8192;

/** What the command line asks for: a render, the usage text, or nothing because it is wrong. */
struct ParsedCommandLine
{
    enum class Action
    {
        render,
        showHelp,
        showVersion,
        reject
    };

    Action action = Action::reject;
    RenderOptions options;
    juce::String error; // one line, set when action is reject
};

/** Reads the arguments that follow the program name. Checks syntax and ranges; files are not touched. */
ParsedCommandLine parseRenderCommandLine (const juce::StringArray& arguments);

/** The same from the program's raw arguments (argv[1] .. argv[argc - 1]), each of which must be valid UTF-8. */
ParsedCommandLine parseRenderCommandLine (int argc, const char* const* argv);

/** The text --help prints. */
juce::String renderUsage();

/** The line --version prints: the program's name and the project's version. */
juce::String renderVersionLine();

} // namespace vorzel::render
