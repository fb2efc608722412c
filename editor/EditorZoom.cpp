#include "editor/EditorZoom.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

namespace vorzel::zoom
{
namespace
{
const char* const zoomKey = "zoomPercent";

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VorzelEditor";
    options.filenameSuffix = ".settings";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = ".config";
#else
    options.folderName = "Vorzel";
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // written at once by save()
    return options;
}
} // namespace

bool isChoice (int percent) noexcept
{
    return std::find (choices.begin(), choices.end(), percent) != choices.end();
}

ZoomPreference::ZoomPreference (juce::File settingsFile) : file (std::move (settingsFile)) {}

juce::File ZoomPreference::userFile()
{
    return fileOptions().getDefaultFile();
}

int ZoomPreference::load() const
{
    if (! file.existsAsFile())
        return defaultPercent;

    const juce::PropertiesFile settings (file, fileOptions());
    const int percent = settings.getIntValue (zoomKey, defaultPercent);
    return isChoice (percent) ? percent : defaultPercent;
}

bool ZoomPreference::save (int percent) const
{
    if (! isChoice (percent) || file == juce::File())
        return false;

    juce::PropertiesFile settings (file, fileOptions());
    settings.setValue (zoomKey, percent);
    return settings.saveIfNeeded();
}

} // namespace vorzel::zoom
