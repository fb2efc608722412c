/*
 * Loads the settings once, in the constructor, and writes them back after changes. Each change
 * sets a flag and restarts a timer; the timer or the destructor then saves. When the path must not
 * be overwritten, mayWrite is cleared and every later save returns false before touching the disk.
 */
#include "app/AppSettingsFile.h"

#include "editor/SettingsFile.h"
#include "engine/platform/RegularFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vorzel
{

AppSettingsFile::AppSettingsFile (juce::File fileToUse) : juce::PropertySet (false), file (std::move (fileToUse))
{
    if (! file.exists())
        return; // the first start

    if (pathKindOf (file) != PathKind::regularFile)
    {
        mayWrite = false;
        readReport = "the settings file '" + file.getFullPathName()
                     + "' is not a regular file; it is left alone and the settings are not kept this time";
        return;
    }

    if (const auto values = settings::readSettingsFile (file, maxFileBytes))
    {
        // Replacing the whole set goes round setValue, so propertyChanged is not called and
        // loading does not schedule a save.
        getAllProperties() = *values;
        return;
    }

    setAsideFile = file.getSiblingFile (file.getFileName() + ".unreadable");
    if (setAsideFile.exists())
        setAsideFile = setAsideFile.getNonexistentSibling (false);
    // Once the file is moved its path is free, so mayWrite stays true and the next save creates a
    // new file there.
    if (file.moveFileTo (setAsideFile))
    {
        readReport = "the settings file '" + file.getFullPathName()
                     + "' cannot be read (too large, nested too deep, or not a settings file); it is kept as '"
                     + setAsideFile.getFullPathName() + "' and the app starts with new settings";
        return;
    }
    setAsideFile = juce::File();
    mayWrite = false;
    readReport = "the settings file '" + file.getFullPathName()
                 + "' cannot be read and cannot be moved aside; it is left alone and the settings are not kept this time";
}

AppSettingsFile::~AppSettingsFile()
{
    saveIfNeeded();
}

juce::File AppSettingsFile::defaultFile()
{
    // The framework's own standalone application keeps its settings here.
    return settings::userSettingsFile (JucePlugin_Name, {});
}

bool AppSettingsFile::saveIfNeeded()
{
    // The lock is re-entrant, so save can take it again on the same thread.
    const juce::ScopedLock sl (getLock());
    return changed ? save() : true;
}

bool AppSettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();
    if (! mayWrite)
        return false;
    if (! file.getParentDirectory().createDirectory())
        return false;
    if (! settings::writeSettingsFile (file, getAllProperties(), maxFileBytes))
        return false;
    // Cleared only after a successful write, so a failed save leaves the changes pending for the
    // next attempt.
    changed = false;
    return true;
}

void AppSettingsFile::propertyChanged()
{
    changed = true;
    // Starting a running timer begins its count again: changes at 0 s and 2 s give one save at
    // about 5 s.
    startTimer (millisecondsBeforeSaving);
}

void AppSettingsFile::timerCallback()
{
    saveIfNeeded();
}

} // namespace vorzel
