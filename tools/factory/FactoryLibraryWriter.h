#pragma once

#include <juce_core/juce_core.h>

/** Writes the factory library into a folder: Wavetables/<name>.wav and Presets/<category>/<name>.vorsl. */
namespace vorzel::factory
{

struct LibraryCounts
{
    int wavetables = 0;
    int presets = 0;
};

/** Writes the tables into `library`/Wavetables; returns how many, or -1 when one could not be written. */
int writeWavetables (const juce::File& library);

/** Writes the presets into `library`/Presets, naming their tables inside `tableFolder` (an absolute path: where the
    tables will be when the presets are used). Returns how many, or -1 when one could not be written. */
int writePresets (const juce::File& library, const juce::File& tableFolder);

} // namespace vorzel::factory
