#include "editor/EditorZoom.h"

#include "editor/SettingsFile.h"

#include <algorithm>

namespace vorzel::zoom
{
namespace
{
const char* const zoomKey = "zoomPercent";
} // namespace

bool isChoice (int percent) noexcept
{
    return std::find (choices.begin(), choices.end(), percent) != choices.end();
}

ZoomPreference::ZoomPreference (juce::File settingsFile) : file (std::move (settingsFile)) {}

juce::File ZoomPreference::userFile()
{
    return settings::userSettingsFile ("VorzelEditor", "Vorzel");
}

int ZoomPreference::load() const
{
    // A file that cannot be read as ours (not a regular file, too large, not plain XML) leaves the default and is
    // not touched: the next zoom the user chooses replaces it.
    const auto values = settings::readSettingsFile (file);
    if (! values.has_value() || ! values->containsKey (zoomKey))
        return defaultPercent;

    const int percent = (*values)[zoomKey].getIntValue();
    return isChoice (percent) ? percent : defaultPercent;
}

bool ZoomPreference::save (int percent) const
{
    if (! isChoice (percent))
        return false;

    // The zoom is all the file holds, so it is written afresh: an unreadable file in its place held nothing of use.
    juce::StringPairArray values (false);
    values.set (zoomKey, juce::String (percent));
    return settings::writeSettingsFile (file, values);
}

} // namespace vorzel::zoom
