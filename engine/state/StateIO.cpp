#include "engine/platform/RegularFile.h"
#include "engine/state/SafeXml.h"
#include "engine/TesselAudioProcessor.h"
#include "engine/platform/UserFolders.h"

#include <cmath>

using namespace vorzel;

namespace
{
constexpr const char* stateTag = "VorzelState";
constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024; // a preset is a few kilobytes

/** A parameter tree from outside is usable when every value it offers is a finite number once it is a float.
    The framework's restore looks at every child with an id, whatever its tag, so every child is checked. */
bool parameterValuesAreFinite (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        if (! child.hasProperty ("value"))
            continue;

        const auto text = child.getProperty ("value").toString().trim();
        const auto value = static_cast<float> (text.getDoubleValue());
        if (text.isEmpty() || ! std::isfinite (value) || text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf"))
            return false;
    }
    return true;
}

/** Writes text to a temporary file beside the target and moves it into place only when every byte
    reached the disk; a short write (full disk, size limit) leaves any existing file untouched. */
bool replaceFileSafely (const juce::File& target, const juce::String& text)
{
    const juce::TemporaryFile temp (target);
    const auto numBytes = text.getNumBytesAsUTF8();
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (text.toRawUTF8(), numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (temp.getFile().getSize() != static_cast<juce::int64> (numBytes))
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

void reloadSlot (TesselAudioProcessor& processor, const juce::String& path, int cycleSize, int slot)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);
    if (file.existsAsFile())
        processor.loadWavetable (file, cycleSize, slot);
}
} // namespace

std::unique_ptr<juce::XmlElement> TesselAudioProcessor::createStateXml (juce::AudioProcessorValueTreeState& tree,
                                                                        int activeSlotValue, const juce::String& pathA,
                                                                        int cycleSizeA, const juce::String& pathB, int cycleSizeB)
{
    auto root = std::make_unique<juce::XmlElement> (stateTag);

    auto state = tree.copyState();
    // After a restore that lacked some entries, the framework's tree holds those parameters without a value;
    // every entry is written with the value the parameter has.
    for (auto child : state)
    {
        if (child.hasType ("PARAM") && ! child.hasProperty ("value"))
            if (auto* raw = tree.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", raw->load(), nullptr);
    }

    if (auto params = state.createXml())
        root->addChildElement (params.release());

    root->setAttribute ("activeSlot", activeSlotValue);
    root->setAttribute ("pathA", pathA);
    root->setAttribute ("cycleSizeA", cycleSizeA);
    root->setAttribute ("pathB", pathB);
    root->setAttribute ("cycleSizeB", cycleSizeB);
    return root;
}

void TesselAudioProcessor::gatherState (juce::String& pathA, int& cycleA, juce::String& pathB, int& cycleB) const
{
    {
        const auto& s = wavetableSlots[0];
        const juce::ScopedLock sl (s.lock);
        pathA = s.filePath;
        cycleA = s.cycleSize.load();
    }
    {
        const auto& s = wavetableSlots[1];
        const juce::ScopedLock sl (s.lock);
        pathB = s.filePath;
        cycleB = s.cycleSize.load();
    }
}

void TesselAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::String pathA, pathB;
    int cycleA = 0, cycleB = 0;
    gatherState (pathA, cycleA, pathB, cycleB);

    const auto xml = createStateXml (apvts, activeSlot.load(), pathA, cycleA, pathB, cycleB);
    copyXmlToBinary (*xml, destData);
}

void TesselAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = parseStateBlob (data, sizeInBytes))
        restoreStateFromXml (*xml); // host state is accepted whatever its root tag
}

bool TesselAudioProcessor::restoreStateFromXml (const juce::XmlElement& root)
{
    juce::ValueTree newParameters;
    if (const auto* first = root.getFirstChildElement())
        newParameters = juce::ValueTree::fromXml (*first);

    if (newParameters.isValid() && ! parameterValuesAreFinite (newParameters))
        return false; // a value that is no number would reach the sound: refuse the whole state

    if (newParameters.isValid())
        apvts.replaceState (newParameters);

    syncEvolutionPoints();
    activeSlot.store (root.getIntAttribute ("activeSlot", 0));

    const auto pathA = root.getStringAttribute ("pathA");
    const int cycleSizeA = root.getIntAttribute ("cycleSizeA", defaultCycleSize);
    const auto pathB = root.getStringAttribute ("pathB");
    const int cycleSizeB = root.getIntAttribute ("cycleSizeB", defaultCycleSize);

    reloadSlot (*this, pathA, cycleSizeA, 0);
    reloadSlot (*this, pathB, cycleSizeB, 1);
    return true;
}

bool TesselAudioProcessor::savePresetFile (const juce::File& file)
{
    juce::String pathA, pathB;
    int cycleA = 0, cycleB = 0;
    gatherState (pathA, cycleA, pathB, cycleB);

    const auto xml = createStateXml (apvts, activeSlot.load(), pathA, cycleA <= 0 ? defaultCycleSize : cycleA, pathB,
                                     cycleB <= 0 ? defaultCycleSize : cycleB);

    return replaceFileSafely (file, xml->toString());
}

bool TesselAudioProcessor::loadPresetFile (const juce::File& file)
{
    // Only a regular file is read: a FIFO named like a preset would block the caller.
    const auto bytes = readRegularFile (file, maxPresetFileBytes);
    if (! bytes.has_value())
        return false;

    // Text in UTF-8 (a byte-order mark is skipped) or, from some editors, UTF-16 with its mark.
    const auto* raw = static_cast<const unsigned char*> (bytes->getData());
    const auto size = static_cast<int> (bytes->getSize());
    const bool utf16 = size >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF));
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (raw), size))
        return false;

    const auto xml = parseUntrustedXml (juce::String::createStringFromData (raw, size));
    if (xml == nullptr || xml->getTagName() != stateTag)
        return false;

    return restoreStateFromXml (*xml);
}

juce::File TesselAudioProcessor::getPresetFolder()
{
    const auto documents = getUserDocumentsFolder();
    if (documents == juce::File())
        return {};

    const auto presets = documents.getChildFile ("Vorsel Presets");
    return presets.isDirectory() ? presets : documents;
}
