#include "tools/factory/FactoryLibraryWriter.h"

#include "engine/TesselAudioProcessor.h"
#include "tools/factory/FactoryPresets.h"
#include "tools/factory/FactoryWavetables.h"
#include "tools/factory/WavetableWavFile.h"

namespace vorzel::factory
{

namespace
{
/** A fresh, empty sub-folder: what an earlier run left there (renamed or dropped files) goes. */
juce::File freshFolder (const juce::File& library, const char* name)
{
    auto folder = library.getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace

int writeWavetables (const juce::File& library)
{
    const auto folder = freshFolder (library, "Wavetables");
    int written = 0;
    for (const auto& spec : wavetables())
    {
        if (! writeWavetableWav (folder.getChildFile (juce::String (spec.name) + ".wav"), renderWavetable (spec), frameSize))
            return -1;
        ++written;
    }
    return written;
}

int writePresets (const juce::File& library, const juce::File& tableFolder)
{
    const auto folder = freshFolder (library, "Presets");
    TesselAudioProcessor processor; // its parameter tree turns values into the preset file's text
    int written = 0;
    for (const auto& spec : presets())
    {
        const auto file = folder.getChildFile (spec.category).getChildFile (juce::String (spec.name) + ".vorsl");
        if (! writePreset (processor, spec, tableFolder, file))
            return -1;
        ++written;
    }
    return written;
}

} // namespace vorzel::factory
