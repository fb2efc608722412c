#pragma once

#include "engine/library/FactoryLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vorzel
{

/** The presets a user can pick from a menu: the factory presets by category, then the user's own presets (the .vorsl
    files in their presets folder and its subfolders, which become submenus), with Previous and Next stepping through
    both lists in the order the menu shows them. The folders are read each time a list or a menu is asked for, so a
    preset saved a moment ago is there. The editor's sound menu and the app's Sounds button both build on it. */
class PresetLibraryMenu
{
public:
    using Preset = FactoryLibrary::Preset;
    /** Called with the preset file an item (or Previous or Next) chose. */
    using Choose = std::function<void (const juce::File&)>;

    /** The factory library in `factoryLibraryFolder` (which holds Presets/) and the user's presets in `userPresetFolder`;
        either may be empty or missing. */
    PresetLibraryMenu (juce::File factoryLibraryFolder, juce::File userPresetFolder);

    /** The library the running program or plug-in lists: the first of FactoryLibrary::installedFolders() and the
        "Vorsel Presets" folder in the user's Documents folder. */
    static PresetLibraryMenu installed();

    /** The factory presets in FactoryLibrary's order; category is the preset's category. */
    std::vector<Preset> factoryPresets() const;
    /** The user's presets, each folder's subfolders first and then its own presets, both in natural order; category
        is the subfolder's path inside the user folder ("" for the folder itself, "Bass/Old" for a nested one). */
    std::vector<Preset> userPresets() const;
    /** The factory presets, then the user's: the order Previous and Next step through. */
    std::vector<Preset> allPresets() const;

    /** The whole menu: Previous and Next (stepping from `current`), the factory presets with a submenu per category,
        and the user's presets. The `current` preset is ticked, with the submenus holding it. An empty part shows a
        disabled item that says so. */
    juce::PopupMenu createMenu (const juce::File& current, Choose choose) const;
    /** Only the factory presets, a submenu per category, as the app's Sounds button lists them. */
    juce::PopupMenu createFactoryMenu (const juce::File& current, Choose choose) const;

    /** The preset `delta` places after `current` in `presets` (before it for a negative delta), wrapping around at
        either end. From a file that is not in the list, Next gives the first preset and Previous the last; an empty
        list gives an empty File. */
    static juce::File step (const std::vector<Preset>& presets, const juce::File& current, int delta);

    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** The menu's fixed texts: section headers and the disabled items shown for empty parts. */
    static constexpr const char* previousText = "Previous";
    static constexpr const char* nextText = "Next";
    static constexpr const char* factoryHeader = "Factory";
    static constexpr const char* userHeader = "Vorsel Presets";
    static constexpr const char* noFactoryPresetsText = "No factory presets found";
    static constexpr const char* noUserPresetsText = "No presets in Vorsel Presets";
    static constexpr const char* uncategorisedText = "Other";

private:
    juce::File factoryFolder;
    juce::File userFolder;
};

} // namespace vorzel
