#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace vorzel
{

/** What a file or folder is on its volume, whatever path leads to it (links followed): two paths with the same
    identity name the same thing. Asking opens nothing that could block. */
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator== (const FileIdentity& other) const noexcept { return volume == other.volume && index == other.index; }
    bool operator!= (const FileIdentity& other) const noexcept { return ! (*this == other); }
    bool operator<(const FileIdentity& other) const noexcept
    {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};

/** The identity of what a path names now; nothing when it names nothing (or nothing that can be asked). */
std::optional<FileIdentity> identityOf (const juce::File& file);

/** True when both paths name one existing file or folder (the same path, a link to it, or another hard link). */
bool isSameFile (const juce::File& a, const juce::File& b);

} // namespace vorzel
