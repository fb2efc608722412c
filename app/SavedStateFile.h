#pragma once

#include <juce_core/juce_core.h>

namespace vorzel
{
class TesselAudioProcessor;
}

namespace vorzel::savedstate
{

/** The state files of the app's Options menu ("Save current state...", "Load a saved state..."): the processor's
    host state as the framework writes it, read and written with the checks every file of ours gets. */

/** Writes the processor's state to a file through a temporary file that replaces it only once complete; false (and
    nothing changed) when the path holds a folder or anything but a regular file, or the write fails. */
bool write (TesselAudioProcessor& processor, const juce::File& file);

/** Restores the processor's state from a file; false (and the sound unchanged) when the file is not a regular file
    of at most the largest state's size (a FIFO is never waited on), or holds no state the processor accepts. */
bool read (TesselAudioProcessor& processor, const juce::File& file);

} // namespace vorzel::savedstate
