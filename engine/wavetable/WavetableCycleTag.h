#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The cycle size a wavetable file names itself, as wavetable synthesizers tag their WAV files: a 'clm ' chunk whose
    text starts "<!>" and the number of samples per frame ("<!>2048 ..."). */
namespace vorzel::cycletag
{

/** The tag's cycle size in a WAV file's bytes, or nothing when there is no well-formed tag (or it names fewer
    samples than the loader's shortest frame, minCycleSize, or more than 999999, the most the cycle-size field
    holds). Reads only inside the bytes. */
std::optional<int> findCycleSize (const void* data, size_t size) noexcept;

/** The same for a file: only a regular WAV file of at most 64 MiB is read. */
std::optional<int> readCycleSize (const juce::File& file);

} // namespace vorzel::cycletag
