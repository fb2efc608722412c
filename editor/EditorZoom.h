#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The editor's zoom: the choices offered, and the user's choice kept between sessions. */
namespace vorzel::zoom
{

/** Zoom choices in percent, as the context menu lists them. */
constexpr std::array<int, 5> choices { 75, 100, 125, 150, 200 };
constexpr int defaultPercent = 100;

bool isChoice (int percent) noexcept;

/** The zoom kept in a small settings file of its own, shared by the app and every plug-in instance. */
class ZoomPreference
{
public:
    explicit ZoomPreference (juce::File settingsFile);

    /** The user's preference file in the user's application-data folder. */
    static juce::File userFile();

    /** The kept zoom, or 100 when there is none, it is not one of the choices or the file cannot be read as a
        settings file (see settings::readSettingsFile); such a file is left as it is. */
    int load() const;
    /** Keeps a zoom; returns false when the file could not be written or the path holds something other than
        a regular file. */
    bool save (int percent) const;

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
};

} // namespace vorzel::zoom
