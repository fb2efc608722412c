#pragma once

#include "engine/voice/VoiceEngine.h"
#include "tools/bench/BenchScenarios.h"

#include <array>

namespace vorzel::bench
{

struct BenchSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double secondsPerScenario = 20.0;
    VoiceEngine::VoicePath path = VoiceEngine::VoicePath::lanes; // how the voices are rendered
    int cycleSize = 2048;                                        // the wavetables' cycle size
    bool bandLimited = false;                                    // band-limited playback (its copies made first)
};

/** What one timed render of a scenario gave. */
struct Measurement
{
    double cpuSeconds = 0.0;
    juce::int64 samples = 0;
    int voicesSounding = 0; // voices still active when the render ended
    float peak = 0.0f;      // largest absolute output sample
    juce::String error;     // set when the scenario could not be set up
};

/** Renders the scenario's held notes for secondsPerScenario through a fresh processor and times only the
    rendering (CPU time of this thread). */
Measurement runScenario (const Scenario& scenario, const std::array<juce::File, 2>& wavetables, const BenchSettings& settings);

/** Seconds of audio per second of CPU. */
double realtimeFactor (const Measurement& m, double sampleRate);

/** CPU nanoseconds per sample of one voice. */
double nanosecondsPerVoiceSample (const Measurement& m, int voices);

} // namespace vorzel::bench
