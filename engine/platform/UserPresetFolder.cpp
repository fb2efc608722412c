#include "engine/platform/UserPresetFolder.h"

#include "engine/platform/UserFolders.h"

namespace vorzel::userpresets
{

juce::File folderIn (const juce::File& documents)
{
    return documents == juce::File() ? juce::File() : documents.getChildFile (folderName);
}

juce::File userFolder()
{
    return folderIn (getUserDocumentsFolder());
}

juce::File folderForLoading (const juce::File& documents)
{
    const auto presets = folderIn (documents);
    return presets.isDirectory() ? presets : documents;
}

juce::File folderForSaving (const juce::File& documents)
{
    const auto presets = folderIn (documents);
    if (presets == juce::File())
        return {};
    if (documents.isDirectory() && ! presets.isDirectory())
        presets.createDirectory(); // may fail (no rights, a file of that name): the dialog then opens in documents
    return presets.isDirectory() ? presets : documents;
}

} // namespace vorzel::userpresets
