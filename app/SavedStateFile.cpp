#include "app/SavedStateFile.h"

#include "engine/TesselAudioProcessor.h"
#include "engine/platform/RegularFile.h"
#include "engine/state/SafeXml.h"

namespace vorzel::savedstate
{

namespace
{
// The framework's wrapping: four tag bytes, a byte count, the text and a closing zero.
constexpr juce::int64 maxStateFileBytes = maxStateTextBytes + 9;
} // namespace

bool write (TesselAudioProcessor& processor, const juce::File& file)
{
    if (file == juce::File() || (file.exists() && pathKindOf (file) != PathKind::regularFile))
        return false;
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    return file.replaceWithData (data.getData(), data.getSize()); // through a temporary file
}

bool read (TesselAudioProcessor& processor, const juce::File& file)
{
    const auto data = readRegularFile (file, maxStateFileBytes);
    if (! data.has_value())
        return false;
    const auto xml = parseStateBlob (data->getData(), static_cast<int> (data->getSize()));
    return xml != nullptr && processor.restoreStateFromXml (*xml);
}

} // namespace vorzel::savedstate
