/*
 * Walks a folder tree depth first and collects the files with one extension. A FolderScan object
 * lives for a single call and carries the visited identities, the counters and the results through
 * the recursion, so the folder and entry limits apply to the whole tree, not to each folder.
 */
#include "engine/platform/FolderTree.h"

#include "engine/platform/FileIdentity.h"

#include <algorithm>
#include <set>

namespace vorzel
{

namespace
{
class FolderScan
{
public:
    FolderScan (const juce::String& extensionToFind, const FolderTreeLimits& scanLimits) :
        extension (extensionToFind), limits (scanLimits)
    {
    }

    void scan (const juce::File& folder, const juce::String& path, int depth)
    {
        // The order matters: a folder already visited is turned away before it uses up the folder
        // count. The root has depth 0, so a maxDepth of 8 allows nine levels.
        const auto identity = identityOf (folder);
        if (depth > limits.maxDepth || ! identity.has_value() || ! visited.insert (*identity).second
            || ++folders > limits.maxFolders)
            return;

        // The listing is finished before any recursion, so no directory iterator stays open while
        // deeper folders are scanned.
        juce::Array<juce::File> subfolders, files;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            // Ends this listing, but what it gathered is still sorted and used. The count stays
            // over the limit, so later folders stop at their first entry.
            if (++entries > limits.maxEntries)
                break;
            if (entry.isDirectory())
                subfolders.add (entry.getFile());
            else if (entry.getFile().hasFileExtension (extension))
                files.add (entry.getFile());
        }
        sortByName (subfolders);
        sortByName (files);

        for (const auto& subfolder : subfolders)
            scan (subfolder, path.isEmpty() ? subfolder.getFileName() : path + "/" + subfolder.getFileName(), depth + 1);
        for (const auto& file : files)
            found.push_back ({ path, file });
    }

    std::vector<FoundFile> found;

private:
    static void sortByName (juce::Array<juce::File>& list)
    {
        // Natural order puts "Kit 2" before "Kit 10".
        std::sort (list.begin(), list.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    }

    juce::String extension;
    FolderTreeLimits limits;
    std::set<FileIdentity> visited;
    int folders = 0;
    int entries = 0;
};
} // namespace

std::vector<FoundFile> scanFolderTree (const juce::File& root, const juce::String& extension, const FolderTreeLimits& limits)
{
    FolderScan scan (extension, limits);
    if (root != juce::File() && root.isDirectory())
        scan.scan (root, {}, 0);
    // A member is not moved implicitly on return; without std::move the vector would be copied.
    return std::move (scan.found);
}

} // namespace vorzel
