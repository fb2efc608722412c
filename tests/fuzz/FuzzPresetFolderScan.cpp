// The preset menus' folder scan over a tree of folders, preset files and links that the input builds (links back
// to any folder, to files, dangling): the scan ends, visits each real folder once, and lists exactly what a plain
// model of it lists (the same files in the same order); the user menu is built from it.
#include "FuzzSupport.h"

#include "editor/PresetLibraryMenu.h"
#include "engine/platform/FolderTree.h"

#include <filesystem>
#include <set>
#include <unistd.h>

using namespace vorzel;
namespace fs = std::filesystem;

namespace
{
/** The scan as plainly as it can be said: canonical paths instead of identities, std::filesystem instead of the
    framework. */
void model (const fs::path& folder, const juce::String& path, int depth, std::set<fs::path>& seen, std::vector<FoundFile>& found)
{
    std::error_code error;
    const auto real = fs::canonical (folder, error);
    if (depth > 8 || error || ! seen.insert (real).second)
        return;
    std::vector<fs::path> folders, files;
    for (const auto& entry : fs::directory_iterator (folder, error))
    {
        const auto name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        if (fs::is_directory (entry.path(), error))
            folders.push_back (entry.path());
        else if (juce::File (entry.path().string()).hasFileExtension ("vorsl"))
            files.push_back (entry.path());
    }
    const auto byName = [] (const fs::path& a, const fs::path& b)
    { return juce::String (a.filename().string()).compareNatural (juce::String (b.filename().string())) < 0; };
    std::sort (folders.begin(), folders.end(), byName);
    std::sort (files.begin(), files.end(), byName);
    for (const auto& sub : folders)
    {
        const juce::String name (sub.filename().string());
        model (sub, path.isEmpty() ? name : path + "/" + name, depth + 1, seen, found);
    }
    for (const auto& file : files)
        found.push_back ({ path, juce::File (file.string()) });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    const auto root = env.file ("presets");
    root.deleteRecursively();
    FUZZ_CHECK (root.createDirectory());

    // Each three bytes add one entry: what (folder, preset, other file, hidden preset, link to a folder, link to a
    // file, dangling link), where (one of the folders made so far) and a name.
    std::vector<juce::File> folders { root };
    std::vector<juce::File> files;
    fuzz::ByteReader in (data, size);
    for (int entry = 0; entry < 64 && ! in.empty(); ++entry)
    {
        const int what = in.byte() % 7;
        const auto& parent = folders[in.byte() % folders.size()];
        const auto name = juce::String ("e") + juce::String (in.byte() % 16);
        const auto target = parent.getChildFile (what == 1   ? name + ".vorsl"
                                                 : what == 2 ? name + ".txt"
                                                 : what == 3 ? "." + name + ".VORSL"
                                                             : name);
        if (target.exists() || target.isSymbolicLink())
            continue;
        switch (what)
        {
            case 0:
                if (target.createDirectory())
                    folders.push_back (target);
                break;
            case 1:
            case 2:
            case 3:
                if (target.create())
                    files.push_back (target);
                break;
            case 4:
                (void)folders[static_cast<size_t> (in.byte()) % folders.size()].createSymbolicLink (target, false);
                break;
            case 5:
                if (! files.empty())
                    (void)files[static_cast<size_t> (in.byte()) % files.size()].createSymbolicLink (target, false);
                break;
            default:
                (void)root.getChildFile ("nowhere").createSymbolicLink (target, false);
                break;
        }
    }

    const auto found = scanFolderTree (root, "vorsl");
    std::vector<FoundFile> expected;
    std::set<fs::path> seen;
    model (fs::path (root.getFullPathName().toStdString()), {}, 0, seen, expected);
    FUZZ_CHECK (found.size() == expected.size());
    for (size_t i = 0; i < found.size(); ++i)
        FUZZ_CHECK (found[i].folder == expected[i].folder && found[i].file == expected[i].file);

    // Tight limits cut the list short, never lengthen it.
    FUZZ_CHECK (scanFolderTree (root, "vorsl", { 2, 3, 10 }).size() <= juce::jmin<size_t> (10, found.size()));

    const PresetLibraryMenu library (juce::File(), root);
    FUZZ_CHECK (library.userPresets().size() == found.size());
    (void)library.createMenu ({}, [] (const juce::File&) {});
    return 0;
}
