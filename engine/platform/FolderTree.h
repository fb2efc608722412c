#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel
{

/** How far a folder scan goes: how deep, how many folders and how many directory entries in all (files and folders,
    whatever their names). A scan stops at the first limit it reaches and gives what it found until then. */
struct FolderTreeLimits
{
    int maxDepth = 8;
    int maxFolders = 1000;
    int maxEntries = 20000;
};

/** A file found by a folder scan, with the path of its folder inside the scanned one ("" for the folder itself,
    "Bass/Old" for one two levels down). */
struct FoundFile
{
    juce::String folder;
    juce::File file;
};

/** The files with this extension (any letter case) in a folder and its subfolders: each folder's subfolders first,
    then its own files, both in natural order of their names; hidden entries are skipped. Links are followed, but
    each real folder is visited once (by its identity on the volume), so links back into the tree add nothing, and
    the limits bound the time a scan can take whatever the tree holds. */
std::vector<FoundFile> scanFolderTree (const juce::File& root, const juce::String& extension,
                                       const FolderTreeLimits& limits = {});

} // namespace vorzel
