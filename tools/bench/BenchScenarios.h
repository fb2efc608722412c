#pragma once

#include "tools/render/RenderOptions.h"

#include <vector>

namespace vorzel::bench
{

/** One measured situation: how many notes are held and which parameters differ from the defaults. */
struct Scenario
{
    juce::String patchName;
    int voices = 1;
    std::vector<render::ParameterOverride> patch;
};

/** Every parameter that adds work per voice or per block, turned on. */
const std::vector<render::ParameterOverride>& heavyPatch();

/** 1 and 16 voices, each with the default patch and with the heavy patch. */
std::vector<Scenario> benchScenarios();

} // namespace vorzel::bench
