// Files dropped on the editor: a preset anywhere, a wavetable on an oscillator's display.
#include "editor/TesselAudioProcessorEditor.h"

#include "editor/WavetableCycleTag.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr const char* presetExtension = ".vorsl";

bool isPreset (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (presetExtension);
}

/** A file whose extension one of the wavetable loader's formats claims. */
bool isAudioFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return file.getFileExtension().isNotEmpty() && formats.findFormatForFileExtension (file.getFileExtension()) != nullptr;
}
} // namespace

bool TesselAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;
    const juce::File file (files[0]);
    return isPreset (file) || isAudioFile (file);
}

int TesselAudioProcessorEditor::oscillatorAt (juce::Point<int> editorPosition)
{
    const auto onSurface = surface.getLocalPoint (this, editorPosition);
    for (int slot = 0; slot < 2; ++slot)
        if (getWavetableDisplay (slot).getBounds().contains (onSurface))
            return slot;
    return -1;
}

void TesselAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (! isInterestedInFileDrag (files))
        return;
    const juce::File file (files[0]);

    if (isPreset (file))
    {
        loadPresetChosen (file); // says "Load failed!" itself
        return;
    }

    const int slot = oscillatorAt ({ x, y });
    if (slot < 0)
        return; // an audio file needs an oscillator to go to

    // A tagged table brings its own cycle size; otherwise the field's, as LOAD A and LOAD B use it.
    const auto tagged = vorzel::cycletag::readCycleSize (file);
    const int requested = requestedCycleSize (tagged.value_or (getCycleSizeEditor (slot).getText().getIntValue()));
    loadWavetableInto (slot, file, requested,
                       [this, slot, tagged]
                       {
                           if (tagged.has_value())
                               getCycleSizeEditor (slot).setText (juce::String (*tagged), false);
                       });
}
