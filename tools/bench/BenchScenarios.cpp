#include "tools/bench/BenchScenarios.h"

namespace vorzel::bench
{

const std::vector<render::ParameterOverride>& heavyPatch()
{
    static const std::vector<render::ParameterOverride> settings {
        { "filterPerVoice", 1.0f }, // a 4-pole low-pass in every voice
        { "filterFreq", 1800.0f },  { "filterQ", 3.0f },     { "filterEnvAmt", 0.5f },
        { "filterLFODep", 0.4f },   { "evoLFODepth", 0.5f }, // LFO on the scan
        { "evoLFORate", 3.0f },     { "posLFODepth", 0.4f }, // LFO on the frame position
        { "posLFORate", 2.0f },     { "jumpProb", 0.3f },    // random frame jumps
        { "grit", 0.5f },           { "bitCrush", 8.0f },    { "ringMod", 0.5f },
        { "chorusDepth", 0.5f },    { "reverbWet", 0.4f },
    };
    return settings;
}

std::vector<Scenario> benchScenarios()
{
    return {
        { "default", 1, {} },
        { "heavy", 1, heavyPatch() },
        { "default", 16, {} },
        { "heavy", 16, heavyPatch() },
    };
}

} // namespace vorzel::bench
