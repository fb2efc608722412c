#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vorzel
{

/** The factory library of presets and wavetables that comes with the program: where it is, and what it holds. */
class FactoryLibrary
{
public:
    /** The preset the app opens with when it has no saved sound, relative to the presets folder. */
    static constexpr const char* firstStartPreset = "Keys/Velvet Keys.vorsl";

    struct Preset
    {
        juce::String category;
        juce::String name;
        juce::File file;
    };

    /** The library in `folder` (which holds Presets/ and Wavetables/). */
    explicit FactoryLibrary (juce::File folder);

    /** The library that belongs to the running program: installed as share/vorzel beside the program's bin folder,
        or generated into the build folder (<build>/factory) the program was built in; an empty folder when none
        exists. `program` is the app's executable (or plug-in module). */
    static FactoryLibrary locate (const juce::File& program);

    bool exists() const { return folder != juce::File() && presetsFolder().isDirectory(); }
    const juce::File& getFolder() const noexcept { return folder; }
    juce::File presetsFolder() const { return folder.getChildFile ("Presets"); }

    /** Every preset, category by category in the order below (unknown categories last, by name), then by name. */
    std::vector<Preset> presets() const;
    /** The first-start preset, or an empty file when the library lacks it. */
    juce::File firstStartPresetFile() const;

    /** The order categories are listed in. */
    static const juce::StringArray& categoryOrder();

private:
    juce::File folder;
};

} // namespace vorzel
