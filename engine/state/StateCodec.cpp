#include "engine/state/StateCodec.h"

#include "engine/platform/RegularFile.h"
#include "engine/state/EmbeddedTable.h"
#include "engine/state/PlaySettingsElement.h"
#include "engine/state/SafeXml.h"
#include "engine/wavetable/WavetableFile.h"

#include <cmath>

namespace vorzel
{

namespace
{
// A preset is a few kilobytes, and its embedded tables up to EmbeddedTable::maxDataChars each.
constexpr juce::int64 maxPresetFileBytes = maxStateTextBytes;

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
    if (target.exists() && pathKindOf (target) == PathKind::other)
        return false; // a folder, FIFO or device is never replaced by a preset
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

/** The table file a state names, decoded: nothing when it names none, or one that is missing or cannot be loaded. */
std::optional<WavetableTable> decodeNamedTable (const juce::String& path, int cycleSize)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return std::nullopt;

    const juce::File file (path);
    if (! file.existsAsFile())
        return std::nullopt;
    return decodeWavetableFile (file, cycleSize);
}

/** Finds a slot's table by the restore order: the named file, the embedded copy, a library table of that name. */
PreparedState::Table findSlotTable (const juce::XmlElement& root, int slot, const juce::Array<juce::File>& libraryFolders)
{
    const auto path = root.getStringAttribute (slot == 0 ? "pathA" : "pathB");
    const auto cycleSize = root.getIntAttribute (slot == 0 ? "cycleSizeA" : "cycleSizeB", defaultCycleSize);

    PreparedState::Table table;
    if ((table.decoded = decodeNamedTable (path, cycleSize)))
    {
        table.file = juce::File (path);
        return table;
    }

    const auto name = EmbeddedTable::fileNameOf (path);
    if ((table.decoded = EmbeddedTable::decode (root, slot)))
    {
        table.decoded->filePath = path; // saved again as it was stored, so the file is used where it exists
        if (name.isNotEmpty())
            table.decoded->fileName = EmbeddedTable::displayNameOf (name); // named as the file would name it
        return table;
    }

    if (const auto factoryTable = FactoryLibrary::findTable (name, libraryFolders); factoryTable != juce::File())
    {
        if ((table.decoded = decodeWavetableFile (factoryTable, cycleSize)))
        {
            table.file = factoryTable;
            return table;
        }
    }

    table.missingName = name;
    if (path.isNotEmpty())
    {
        table.missingPath = path;
        table.missingCycleSize = cycleSize;
    }
    return table;
}
} // namespace

std::unique_ptr<juce::XmlElement> StateCodec::createStateXml (juce::AudioProcessorValueTreeState& tree, int activeSlotValue,
                                                              const juce::String& pathA, int cycleSizeA,
                                                              const juce::String& pathB, int cycleSizeB)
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

std::unique_ptr<juce::XmlElement> StateCodec::writeSound (juce::AudioProcessorValueTreeState& tree, int activeSlot,
                                                          const std::array<SlotToSave, 2>& slots, const PlaySettings& play,
                                                          EmbeddedTableCache& cache)
{
    auto xml = createStateXml (tree, activeSlot, slots[0].path, slots[0].cycleSize, slots[1].path, slots[1].cycleSize);
    addPlaySettings (*xml, play);
    embedTables (*xml, { slots[0].table, slots[1].table }, cache); // last, so a reader meets everything else first
    return xml;
}

void StateCodec::addPlaySettings (juce::XmlElement& state, const PlaySettings& settings)
{
    if (auto element = PlaySettingsElement::create (settings))
        state.addChildElement (element.release());
}

void StateCodec::embedTables (juce::XmlElement& state, const std::array<std::shared_ptr<const WavetableTable>, 2>& tables,
                              EmbeddedTableCache& cache)
{
    for (int slot = 0; slot < 2; ++slot)
        if (auto element = cache.elementFor (tables[static_cast<size_t> (slot)], slot))
            state.addChildElement (element.release());
}

std::optional<PreparedState> StateCodec::readWithoutTables (const juce::XmlElement& root)
{
    // The children are found by their tags, whatever their order: another element first (play settings, a kept
    // table) must never be taken for the parameters, which the next save would then repeat.
    int parameterTrees = 0;
    std::array<int, 2> keptTables {};
    for (const auto* child : root.getChildIterator())
    {
        if (child->hasTagName (parametersTag))
            ++parameterTrees;
        else if (child->hasTagName (EmbeddedTable::tag))
            for (int slot = 0; slot < 2; ++slot)
                if (child->getStringAttribute ("slot") == EmbeddedTable::slotName (slot))
                    ++keptTables[static_cast<size_t> (slot)];
    }
    if (parameterTrees > 1 || keptTables[0] > 1 || keptTables[1] > 1)
        return std::nullopt; // which one is the sound's cannot be told

    PreparedState state;
    if (const auto* parameters = root.getChildByName (parametersTag))
        state.parameters = juce::ValueTree::fromXml (*parameters);

    if (state.parameters.isValid() && ! parameterValuesAreFinite (state.parameters))
        return std::nullopt; // a value that is no number would reach the sound: refuse the whole state

    auto play = PlaySettingsElement::read (root);
    if (! play.ok())
        return std::nullopt; // settings out of range or a broken tuning: refuse the whole state, as for parameters
    state.play = std::move (*play.value);

    state.activeSlot = root.getIntAttribute ("activeSlot", 0);
    return state;
}

bool StateCodec::isUsable (const juce::XmlElement& root)
{
    return readWithoutTables (root).has_value();
}

std::optional<PreparedState> StateCodec::prepare (const juce::XmlElement& root, const juce::Array<juce::File>& libraryFolders)
{
    auto state = readWithoutTables (root);
    if (! state.has_value())
        return std::nullopt;

    for (int slot = 0; slot < 2; ++slot)
        state->tables[static_cast<size_t> (slot)] = findSlotTable (root, slot, libraryFolders);
    return state;
}

std::optional<PreparedState> StateCodec::preparePresetFile (const juce::File& file, const juce::Array<juce::File>& libraryFolders)
{
    // Every check a file from outside gets: a regular file of bounded size, UTF-8 or marked UTF-16, plain XML.
    const auto xml = readUntrustedXmlFile (file, maxPresetFileBytes);
    if (xml == nullptr || xml->getTagName() != stateTag)
        return std::nullopt;

    return prepare (*xml, libraryFolders);
}

bool StateCodec::writePresetFile (const juce::File& file, const juce::XmlElement& state)
{
    return replaceFileSafely (file, state.toString());
}

} // namespace vorzel
