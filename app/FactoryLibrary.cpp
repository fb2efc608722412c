/*
 * Finds the library by trying places relative to the program, and lists its presets by scanning
 * the disk. locate keeps the first candidate that has a Presets folder; if none has, the result
 * holds an empty File, for which exists is false and presets returns an empty list. Nothing is
 * cached, so each call of presets scans again.
 */
#include "app/FactoryLibrary.h"

#include <algorithm>

namespace vorzel
{

FactoryLibrary::FactoryLibrary (juce::File libraryFolder) : folder (std::move (libraryFolder)) {}

FactoryLibrary FactoryLibrary::locate (const juce::File& program)
{
    const auto programFolder = program.getParentDirectory();
    // The order is the priority. For the second place, the program's folder is Standalone, two
    // parents up is Vorzel_artefacts, and its sibling is <build>/factory.
    const juce::File candidates[] {
        programFolder.getSiblingFile ("share").getChildFile ("vorzel"), // <prefix>/bin/vorzel -> <prefix>/share/vorzel
        programFolder.getParentDirectory().getParentDirectory().getSiblingFile (
            "factory"),                         // <build>/Vorzel_artefacts/<config>/Standalone/
        programFolder.getChildFile ("Factory"), // beside a program that carries its own
    };
    for (const auto& candidate : candidates)
        if (FactoryLibrary (candidate).exists())
            return FactoryLibrary (candidate);
    return FactoryLibrary (juce::File());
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

    for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder(), true, "*.vorsl", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        // The category is the name of the nearest folder: Presets/Keys/Soft/A.vorsl is in "Soft",
        // and a file directly in Presets has an empty category.
        const auto category =
            file.getParentDirectory() == presetsFolder() ? juce::String() : file.getParentDirectory().getFileName();
        found.push_back ({ category, file.getFileNameWithoutExtension(), file });
    }

    const auto rank = [] (const juce::String& category)
    {
        const int index = categoryOrder().indexOf (category);
        // Categories outside the list, the empty one included, share the rank after the last
        // listed one, here 7, and are then told apart by name.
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
