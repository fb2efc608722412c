#pragma once

#include <juce_events/juce_events.h>

namespace vorzel
{

/** The standalone app's settings file (Vorzel.settings: audio device setup, the saved sound, window and keyboard),
    in the framework's XML properties format, read through the checked reader (a regular file of bounded size,
    plain XML nested no deeper than ours, never a blocking open) and written through a temporary file. Changes are
    saved 3 s after the last one, and at the end. Stands in for the framework's properties file, whose reader
    follows any nesting (a file nested 200,000 deep overflowed the stack) and opens a FIFO in its place and waits. */
class AppSettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    /** A saved sound with its tables kept inside is the one long value; nothing larger is read. */
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
    static constexpr int millisecondsBeforeSaving = 3000;

    /** Reads the file. A regular file that is refused (too large, nested too deep, not a settings file) is moved
        aside to a sibling named "<file name>.unreadable" (nothing is lost) and the settings start empty; anything
        else at the path (a FIFO, a folder, a device) is left alone and the settings are not saved. */
    explicit AppSettingsFile (juce::File fileToUse);
    ~AppSettingsFile() override;

    /** The file the app keeps its settings in: Vorzel.settings in ~/.config on Linux, where the framework's
        standalone application keeps it on the other systems. */
    static juce::File defaultFile();

    /** One line telling what was done with a file that could not be read; empty when it was read or was not there. */
    const juce::String& getReadReport() const noexcept { return readReport; }
    /** Where a refused file was moved to; an empty File when none was. */
    const juce::File& getSetAsideFile() const noexcept { return setAsideFile; }

    /** Writes the settings now when they changed since the last write; false when a write failed or is not allowed. */
    bool saveIfNeeded();
    bool save();

private:
    void propertyChanged() override;
    void timerCallback() override;

    juce::File file;
    juce::File setAsideFile;
    juce::String readReport;
    bool mayWrite = true;
    bool changed = false;

    JUCE_DECLARE_NON_COPYABLE (AppSettingsFile)
};

} // namespace vorzel
