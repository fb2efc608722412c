#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorzel
{

/** Reads a whole file into memory, but only when it is a regular file (not a FIFO, socket, device or
    directory) of at most maxBytes. Checked on the opened file itself, so a path swapped for a pipe between
    check and read cannot block the caller: nothing is ever opened in a way that waits. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes);

/** What a path names, as far as replacing it with a file of ours goes. */
enum class PathKind
{
    nothing,     // free to write
    regularFile, // may be replaced
    other        // a folder, FIFO, socket or device: never replaced
};

/** Looks at the path without opening it (links followed), so asking never blocks. */
PathKind pathKindOf (const juce::File& file);

} // namespace vorzel
