#pragma once

#include "engine/wavetable/WavetableTable.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vorzel
{

/** Reads the first channel of an audio file (any format the framework's basic formats read, chosen by the
    file's extension) and cuts it into frames of the requested size. Nothing when the file is not a regular
    file, cannot be decoded, claims more than it holds or more than a table may hold, or yields no frame.
    Takes no lock and touches no slot; blocks while the file is decoded. The table's names are left empty. */
std::optional<WavetableTable> decodeWavetableFile (const juce::File& file, int requestedCycleSize);

} // namespace vorzel
