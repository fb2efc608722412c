#pragma once

#include "tools/render/RenderOptions.h"

namespace vorzel::render
{

/** Why the files a render would write (--out, --save-preset) may not be written: a target that is a folder or
    anything but a regular file, a target that is one of the files the same command reads (--preset, --midi, the
    wavetables, the tuning files; compared as real files, links and hard links resolved), or both targets the same
    file. A sound saved back to the preset it came from (--save-preset naming the --preset file) is allowed. Empty when
    every target may be written. Looks at paths only, opens nothing. */
juce::String outputTargetRefusal (const RenderOptions& options, const juce::File& workingFolder);

} // namespace vorzel::render
