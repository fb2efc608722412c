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

    /** Where a library may stand for a program (or plug-in module) at `program`, in the order they are tried:
        <prefix>/share/vorzel for a program in <prefix>/bin/ or a module in <prefix>/lib/lv2/Vorzel.lv2/ or
        <prefix>/lib/vst3/Vorzel.vst3/Contents/<arch>/, the build folder's factory/, and Factory beside the program. */
    static juce::Array<juce::File> candidateFolders (const juce::File& program);

    /** Every library on this machine that the running program or plug-in can know of: its own (as candidateFolders
        finds them for the running executable and for the module holding this code) and the system's usual places
        (/usr/share/vorzel and /usr/local/share/vorzel; Program Files\Vorzel\Factory on Windows). Existing
        libraries only, each once. Found once and remembered. */
    static const juce::Array<juce::File>& installedFolders();

    /** The factory table with this file name (no folders) in the first of `libraryFolders` that holds one; an
        empty File when none does. Lets a sound whose table path is gone find the table where the library is now. */
    static juce::File findTable (const juce::String& fileName, const juce::Array<juce::File>& libraryFolders);

    bool exists() const { return folder != juce::File() && presetsFolder().isDirectory(); }
    const juce::File& getFolder() const noexcept { return folder; }
    juce::File presetsFolder() const { return folder.getChildFile ("Presets"); }
    juce::File tablesFolder() const { return folder.getChildFile ("Wavetables"); }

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
