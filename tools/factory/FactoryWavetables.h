#pragma once

#include "tools/factory/TableSynthesis.h"

#include <string>
#include <vector>

/** The factory wavetables: what each one is called and how its frames are made. */
namespace vorzel::factory
{

/** Every frame's largest sample after normalising (about -0.4 dBFS). */
constexpr float framePeak = 0.95f;

struct WavetableSpec
{
    const char* name;  // also the file name, without ".wav"
    const char* about; // one line on its character
    int numFrames;
    /** Frame `index` of `numFrames`, before normalising. */
    Frame (*makeFrame) (int index, int numFrames);
};

/** The tables, in the order they are listed. */
const std::vector<WavetableSpec>& wavetables();

/** All frames of a table, one after the other, each normalised to framePeak. */
std::vector<float> renderWavetable (const WavetableSpec& spec);

} // namespace vorzel::factory
