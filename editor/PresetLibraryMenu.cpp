/*
 * Lists the presets of a factory library and of the user's folder, and builds the menus that offer
 * them. Each menu asks for the lists as it is created, and its actions keep their own copies of
 * the file and the choose callback, so a choice needs neither the lists nor this object. Factory
 * presets get one level of submenus and user presets a nested tree; both are built in a single
 * pass that relies on the order of the list. Previous and Next walk the factory presets and then
 * the user's as one ring.
 */
#include "editor/PresetLibraryMenu.h"

#include "engine/platform/FolderTree.h"
#include "engine/platform/UserPresetFolder.h"

#include <algorithm>
#include <utility>

namespace vorzel
{

namespace
{
juce::PopupMenu::Item presetItem (const PresetLibraryMenu::Preset& preset, const juce::File& current,
                                  const PresetLibraryMenu::Choose& choose)
{
    juce::PopupMenu::Item item (preset.name);
    item.setTicked (preset.file == current);
    // Both are captured by copy, since the preset list is usually gone by the time the user picks
    // an item.
    item.action = [choose, file = preset.file] { choose (file); };
    return item;
}

juce::PopupMenu::Item disabledItem (const juce::String& text)
{
    return juce::PopupMenu::Item (text).setEnabled (false);
}

/** A submenu per category, in the order the presets come (each category's presets are together). */
void addFactoryCategories (juce::PopupMenu& menu, const std::vector<PresetLibraryMenu::Preset>& presets,
                           const juce::File& current, const PresetLibraryMenu::Choose& choose)
{
    // The loop has no step of its own: the inner loop stops at the next category's first preset,
    // and first jumps there. For Bass, Bass, Lead it goes from 0 to 2 to 3. A category split into
    // two runs would get two submenus.
    for (size_t first = 0; first < presets.size();)
    {
        const auto& category = presets[first].category;
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        size_t next = first;
        for (; next < presets.size() && presets[next].category == category; ++next)
        {
            holdsCurrent = holdsCurrent || presets[next].file == current;
            sub.addItem (presetItem (presets[next], current, choose));
        }
        // The last argument ticks the submenu, so the way to the current preset is marked from the
        // top.
        menu.addSubMenu (category.isEmpty() ? juce::String (PresetLibraryMenu::uncategorisedText) : category, sub, true, nullptr,
                         holdsCurrent);
        first = next;
    }
}

/** The presets from `index` on that lie in `folder` or below it (the list holds each folder's subfolders first, then
    its own presets): a submenu per subfolder, then the folder's presets. Returns true when `current` is among them. */
bool addUserFolder (juce::PopupMenu& menu, const std::vector<PresetLibraryMenu::Preset>& presets, size_t& index,
                    const juce::String& folder, const juce::File& current, const PresetLibraryMenu::Choose& choose)
{
    // The slash matters: "Bass" holds "Bass/Deep" but not "Bassoon". An empty folder is the root
    // and holds every path.
    const auto isInside = [&folder] (const juce::String& path)
    { return folder.isEmpty() || path == folder || path.startsWith (folder + "/"); };

    bool holdsCurrent = false;
    while (index < presets.size() && isInside (presets[index].category))
    {
        // index is shared with the recursive calls, and each preset added moves it on by one. For
        // the categories "Bass/Deep", "Bass" and the root, the root call opens "Bass", which opens
        // "Bass/Deep"; that adds the first preset and returns, "Bass" adds the second, and the
        // root adds the last.
        const auto& preset = presets[index];
        if (preset.category == folder)
        {
            holdsCurrent = holdsCurrent || preset.file == current;
            menu.addItem (presetItem (preset, current, choose));
            ++index;
            continue;
        }
        // Skips the folder's name and its slash: in "Bass", the path "Bass/Deep/Sub" leaves
        // "Deep/Sub", so the next submenu is "Deep".
        const auto rest = folder.isEmpty() ? preset.category : preset.category.substring (folder.length() + 1);
        const auto name = rest.upToFirstOccurrenceOf ("/", false, false);
        juce::PopupMenu sub;
        const bool subHoldsCurrent =
            addUserFolder (sub, presets, index, folder.isEmpty() ? name : folder + "/" + name, current, choose);
        menu.addSubMenu (name, sub, true, nullptr, subHoldsCurrent);
        // Passed up through the return value, so every folder above the current preset is ticked
        // too.
        holdsCurrent = holdsCurrent || subHoldsCurrent;
    }
    return holdsCurrent;
}
} // namespace

PresetLibraryMenu::PresetLibraryMenu (juce::File factoryLibraryFolder, juce::File userPresetFolder) :
    factoryFolder (std::move (factoryLibraryFolder)), userFolder (std::move (userPresetFolder))
{
}

PresetLibraryMenu PresetLibraryMenu::installed()
{
    const auto& libraries = FactoryLibrary::installedFolders();
    // Only the first installed library is used; with none installed, the factory folder is an
    // empty File.
    return { libraries.isEmpty() ? juce::File() : libraries.getFirst(), userpresets::userFolder() };
}

std::vector<PresetLibraryMenu::Preset> PresetLibraryMenu::factoryPresets() const
{
    return FactoryLibrary (factoryFolder).presets();
}

std::vector<PresetLibraryMenu::Preset> PresetLibraryMenu::userPresets() const
{
    std::vector<Preset> found;
    for (const auto& preset : scanFolderTree (userFolder, "vorsl")) // in any letter case, as SAVE keeps it
        found.push_back ({ preset.folder, preset.file.getFileNameWithoutExtension(), preset.file });
    return found;
}

std::vector<PresetLibraryMenu::Preset> PresetLibraryMenu::allPresets() const
{
    // Factory presets come first, the same order in which createMenu steps through them.
    auto all = factoryPresets();
    auto user = userPresets();
    all.insert (all.end(), std::make_move_iterator (user.begin()), std::make_move_iterator (user.end()));
    return all;
}

juce::PopupMenu PresetLibraryMenu::createFactoryMenu (const juce::File& current, Choose choose) const
{
    juce::PopupMenu menu;
    addFactoryCategories (menu, factoryPresets(), current, choose);
    if (menu.getNumItems() == 0)
        menu.addItem (disabledItem (noFactoryPresetsText));
    return menu;
}

juce::PopupMenu PresetLibraryMenu::createMenu (const juce::File& current, Choose choose) const
{
    const auto factory = factoryPresets();
    const auto user = userPresets();
    // Joined from copies because the two lists are still needed apart for the sections below.
    std::vector<Preset> all (factory);
    all.insert (all.end(), user.begin(), user.end());

    juce::PopupMenu menu;
    for (const auto& [text, delta] : { std::pair<const char*, int> { previousText, -1 }, { nextText, 1 } })
    {
        juce::PopupMenu::Item item (text);
        item.setEnabled (! all.empty());
        // The target is worked out now, from the preset that is current as the menu is built. With
        // no presets it is an empty File, but the item is then disabled.
        item.action = [choose, target = step (all, current, delta)] { choose (target); };
        menu.addItem (std::move (item));
    }

    menu.addSectionHeader (factoryHeader);
    if (factory.empty())
        menu.addItem (disabledItem (noFactoryPresetsText));
    addFactoryCategories (menu, factory, current, choose);

    menu.addSectionHeader (userHeader);
    if (user.empty())
        menu.addItem (disabledItem (noUserPresetsText));
    size_t index = 0;
    // Starting from the root folder, this one call takes in the whole list.
    addUserFolder (menu, user, index, {}, current, choose);
    return menu;
}

juce::File PresetLibraryMenu::step (const std::vector<Preset>& presets, const juce::File& current, int delta)
{
    // Guards front() and back(), and the division by count below.
    if (presets.empty())
        return {};
    const auto count = static_cast<int> (presets.size());
    const auto found = std::find_if (presets.begin(), presets.end(), [&current] (const Preset& p) { return p.file == current; });
    // With no current preset in the list, Next starts at the first one and Previous at the last.
    if (found == presets.end())
        return delta >= 0 ? presets.front().file : presets.back().file;
    const int index = static_cast<int> (found - presets.begin());
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // remainder. With 5 presets, Previous from index 0 gives -1, then 4, the last one; Next from 4
    // gives 5 % 5, which is 0, the first.
    const int next = ((index + delta) % count + count) % count;
    return presets[static_cast<size_t> (next)].file;
}

} // namespace vorzel
