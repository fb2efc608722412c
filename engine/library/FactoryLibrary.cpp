/*
 * Works out from a program's own path which folders could hold the factory presets and wavetables,
 * tests them on disk, and lists or looks up their contents. candidateFolders builds the ordered
 * list that the other lookups start from. locate takes the first entry that has presets, while
 * installedFolders merges the lists of two program files with fixed system places and keeps the
 * result for the life of the process. findTable searches such a list in order, so an earlier
 * folder wins. An instance stores just its path, so presets() reads the disk again on each call.
 */
#include "engine/library/FactoryLibrary.h"

#include "engine/platform/FolderTree.h"
#include "engine/platform/RunningProgram.h"

#include <algorithm>

namespace vorzel
{

FactoryLibrary::FactoryLibrary (juce::File libraryFolder) : folder (std::move (libraryFolder)) {}

juce::Array<juce::File> FactoryLibrary::candidateFolders (const juce::File& program)
{
    juce::Array<juce::File> candidates;
    const auto folder = program.getParentDirectory();
    // Level 0 is the folder that holds the program and each further level is one parent up: for
    // /usr/bin/vorzel, up (1) is /usr, which makes the first candidate /usr/share/vorzel.
    const auto up = [&folder] (int levels)
    {
        auto f = folder;
        for (int i = 0; i < levels; ++i)
            f = f.getParentDirectory();
        return f;
    };
    const auto libraryUnder = [] (const juce::File& prefix) { return prefix.getChildFile ("share").getChildFile ("vorzel"); };

    // Installed under a prefix: <prefix>/bin/vorzel, <prefix>/lib/lv2/Vorzel.lv2/Vorzel.so,
    // <prefix>/lib/vst3/Vorzel.vst3/Contents/<arch>/Vorzel.so.
    candidates.add (libraryUnder (up (1)));
    // The bundle folder is level 0 here, so lv2, lib and the prefix are levels 1, 2 and 3.
    if (folder.getFileName().endsWithIgnoreCase (".lv2"))
        candidates.add (libraryUnder (up (3)));
    // Level 0 is now the <arch> folder, followed by Contents, the bundle, vst3 and lib, which puts
    // the prefix at level 5.
    if (up (1).getFileName() == "Contents" && up (2).getFileName().endsWithIgnoreCase (".vst3"))
        candidates.add (libraryUnder (up (5)));

    // In the build folder: <build>/Vorzel_artefacts/<config>/Standalone/Vorzel, and any program or module below the
    // folder CMake configured (the one holding CMakeCache.txt), find <build>/factory.
    candidates.add (up (3).getChildFile ("factory"));
    // Tries at most seven folders, from the program's own upwards, and ends early at the file
    // system root, whose parent is itself.
    for (int level = 0; level < 7 && up (level) != up (level + 1); ++level)
    {
        if (up (level).getChildFile ("CMakeCache.txt").existsAsFile())
        {
            // In the standalone layout this is level 3 again, already added above, hence the
            // duplicate check. The nearest configured folder ends the search.
            candidates.addIfNotAlreadyThere (up (level).getChildFile ("factory"));
            break;
        }
    }
    candidates.add (folder.getChildFile ("Factory")); // beside a program that carries its own
    return candidates;
}

FactoryLibrary FactoryLibrary::locate (const juce::File& program)
{
    // Order decides: the first candidate with a Presets folder wins, and one that holds only
    // Wavetables is passed over.
    for (const auto& candidate : candidateFolders (program))
        if (FactoryLibrary (candidate).exists())
            return FactoryLibrary (candidate);
    return FactoryLibrary (juce::File());
}

const juce::Array<juce::File>& FactoryLibrary::installedFolders()
{
    // Filled on the first call, once even when several threads arrive together; a library
    // installed later is not seen until the process restarts.
    static const juce::Array<juce::File> folders = []
    {
        juce::Array<juce::File> candidates;
        // The module holding this code (the plug-in, when a host loaded one), then the program that runs it.
        candidates.addArray (candidateFolders (juce::File::getSpecialLocation (juce::File::currentExecutableFile)));
        candidates.addArray (candidateFolders (runningProgramFile()));
#if JUCE_WINDOWS
        candidates.add (juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                            .getChildFile ("Vorzel")
                            .getChildFile ("Factory"));
#else
        candidates.add (juce::File ("/usr/share/vorzel"));
        candidates.add (juce::File ("/usr/local/share/vorzel"));
#endif
        juce::Array<juce::File> existing;
        // Wavetables alone are enough here, unlike in locate, because findTable needs no presets.
        // When the module and the running program are the same file, both lists are equal and the
        // second adds nothing.
        for (const auto& candidate : candidates)
            if (FactoryLibrary (candidate).exists() || candidate.getChildFile ("Wavetables").isDirectory())
                existing.addIfNotAlreadyThere (candidate);
        return existing;
    }();
    return folders;
}

juce::File FactoryLibrary::findTable (const juce::String& fileName, const juce::Array<juce::File>& libraryFolders)
{
    // A bare file name only: a name with a folder part (or "..") could reach outside the library.
    if (fileName.isEmpty() || fileName.containsAnyOf ("/\\:") || fileName == "." || fileName == "..")
        return {};
    for (const auto& folder : libraryFolders)
    {
        const auto table = FactoryLibrary (folder).tablesFolder().getChildFile (fileName);
        if (table.existsAsFile())
            return table;
    }
    return {};
}

const juce::StringArray& FactoryLibrary::categoryOrder()
{
    static const juce::StringArray order { "Init", "Keys", "Pads", "Plucks", "Leads", "Basses", "Textures" };
    return order;
}

std::vector<FactoryLibrary::Preset> FactoryLibrary::presets() const
{
    std::vector<Preset> found;
    if (! exists())
        return found;

    // Bounded, and each real folder once: a link that leads back into the library cannot make the list endless.
    for (const auto& preset : scanFolderTree (presetsFolder(), "vorsl"))
    {
        const auto& file = preset.file;
        // The category is the file's immediate parent, so Keys/Soft/A.vorsl is listed under Soft,
        // not Keys.
        const auto category = preset.folder.isEmpty() ? juce::String() : file.getParentDirectory().getFileName();
        found.push_back ({ category, file.getFileNameWithoutExtension(), file });
    }

    const auto rank = [] (const juce::String& category)
    {
        // The match is case-sensitive: "Keys" ranks 1, while "keys" or an empty category is not
        // found and ranks 7, after the seven known ones.
        const int index = categoryOrder().indexOf (category);
        return index < 0 ? categoryOrder().size() : index;
    };
    std::sort (found.begin(), found.end(),
               [&rank] (const Preset& a, const Preset& b)
               {
                   if (rank (a.category) != rank (b.category))
                       return rank (a.category) < rank (b.category);
                   if (a.category != b.category)
                       return a.category.compareNatural (b.category) < 0;
                   return a.name.compareNatural (b.name) < 0;
               });
    return found;
}

juce::File FactoryLibrary::firstStartPresetFile() const
{
    const auto file = presetsFolder().getChildFile (firstStartPreset);
    return file.existsAsFile() ? file : juce::File();
}

} // namespace vorzel
