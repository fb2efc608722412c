// The standalone app's settings file from anywhere: reading never crashes or hangs. A file that reads writes back to
// one that reads the same, and every value asked for as XML parses without trouble; a file that does not read is kept
// aside byte for byte. A saved sound the app's check passes is one the processor restores; one it refuses is kept
// under its own key, and nothing kept earlier is overwritten.
#include "FuzzSupport.h"

#include "app/AppSettingsFile.h"
#include "app/SavedSound.h"
#include "editor/SettingsFile.h"
#include "engine/state/Base64StateText.h"
#include "engine/state/SafeXml.h"

using namespace vorzel;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    if (size > (1u << 20))
        return 0;

    const auto folder = env.file ("config");
    folder.deleteRecursively();
    FUZZ_CHECK (folder.createDirectory());
    const auto file = folder.getChildFile ("Vorzel.settings");
    FUZZ_CHECK (file.replaceWithData (data, size));

    AppSettingsFile settings (file);
    if (settings.getReadReport().isNotEmpty())
    {
        juce::MemoryBlock kept;
        FUZZ_CHECK (settings.getSetAsideFile().loadFileAsData (kept));
        FUZZ_CHECK (kept.getSize() == size && (size == 0 || std::memcmp (kept.getData(), data, size) == 0));
        FUZZ_CHECK (settings.getAllProperties().size() == 0);
        return 0;
    }

    const auto values = settings.getAllProperties();
    for (const auto& name : values.getAllKeys())
        (void)settings.getXmlValue (name); // what the holder does with the device setup, for every value

    const auto copy = env.file ("resaved.settings");
    if (settings::writeSettingsFile (copy, values, AppSettingsFile::maxFileBytes))
    {
        AppSettingsFile again (copy);
        FUZZ_CHECK (again.getReadReport().isEmpty());
        // The same values; one that is XML is kept as an element, as the framework keeps it, so its text may come back
        // written another way (an escaped '>'): the same XML.
        const auto& reread = again.getAllProperties();
        FUZZ_CHECK (reread.size() == values.size());
        for (const auto& name : values.getAllKeys())
        {
            const auto before = values[name], after = reread[name];
            const auto beforeXml = parseUntrustedXml (before), afterXml = parseUntrustedXml (after);
            FUZZ_CHECK (reread.containsKey (name));
            FUZZ_CHECK (after == before
                        || (beforeXml != nullptr && afterXml != nullptr && afterXml->isEquivalentTo (beforeXml.get(), false)));
        }
    }

    // The saved sound: what the check lets through, the processor restores.
    const auto saved = settings.getValue (savedsound::key);
    const auto earlier = settings.getValue (savedsound::setAsideKey);
    const auto report = savedsound::setAsideIfRefused (settings);
    if (report.isEmpty())
    {
        FUZZ_CHECK (settings.getValue (savedsound::key) == saved);
        if (saved.isNotEmpty())
        {
            const auto blob = decodeBase64StateText (saved);
            FUZZ_CHECK (blob.has_value());
            const auto xml = parseStateBlob (blob->getData(), static_cast<int> (blob->getSize()));
            TesselAudioProcessor p;
            FUZZ_CHECK (xml != nullptr && p.restoreStateFromXml (*xml));
        }
    }
    else
    {
        FUZZ_CHECK (settings.getValue (savedsound::key).isEmpty());
        FUZZ_CHECK (earlier.isEmpty() || settings.getValue (savedsound::setAsideKey) == earlier);
        bool kept = false;
        for (const auto& name : settings.getAllProperties().getAllKeys())
            kept = kept || (name.startsWith (savedsound::setAsideKey) && settings.getValue (name) == saved);
        FUZZ_CHECK (kept);
    }
    return 0;
}
