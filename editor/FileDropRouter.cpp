/*
 * Sorts a drop on the editor by file extension and passes it to the preset loader or to one
 * oscillator strip. The same acceptance test serves callers asking beforehand and the routing
 * itself, so a refused drop changes nothing. Only audio files depend on the drop position, which
 * is tested against each strip's display rather than the whole strip.
 */
#include "editor/FileDropRouter.h"

#include "editor/OscillatorStrip.h"
#include "editor/PresetFileActions.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vorzel
{

namespace
{
bool isPreset (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".vorsl");
}

/** A file whose extension one of the wavetable loader's formats claims. */
bool isAudioFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The extension alone decides; the file is not opened here. A name without an extension is
    // refused before the format lookup.
    return file.getFileExtension().isNotEmpty() && formats.findFormatForFileExtension (file.getFileExtension()) != nullptr;
}
} // namespace

FileDropRouter::FileDropRouter (juce::Component& dropAreaToUse,
                                std::array<std::reference_wrapper<OscillatorStrip>, 2> stripsToUse,
                                PresetFileActions& presetsToUse) :
    dropArea (dropAreaToUse), strips (stripsToUse), presets (presetsToUse)
{
}

bool FileDropRouter::accepts (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;
    const juce::File file (files[0]);
    return isPreset (file) || isAudioFile (file);
}

OscillatorStrip* FileDropRouter::stripAt (juce::Point<int> position) const
{
    for (auto strip : strips)
    {
        auto& display = strip.get().getDisplay();
        // The position is in dropArea's coordinates, so it is converted to the display's own
        // before its local bounds can be tested.
        if (display.getLocalBounds().contains (display.getLocalPoint (&dropArea, position)))
            return &strip.get();
    }
    return nullptr;
}

void FileDropRouter::route (const juce::StringArray& files, juce::Point<int> position)
{
    if (! accepts (files))
        return;
    const juce::File file (files[0]);

    if (isPreset (file))
        presets.load (file); // says "Load failed!" itself
    else if (auto* strip = stripAt (position))
        strip->loadDroppedWavetable (file);
    // An audio file anywhere else has no oscillator to go to.
}

} // namespace vorzel
