// Host state from anywhere: a refused blob changes nothing, an accepted one leaves every value finite, and the
// state then saved survives a round trip byte for byte.
#include "FuzzSupport.h"

#include "engine/state/SafeXml.h"

using namespace vorzel;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzz::FuzzEnvironment::get();
    if (size > (1u << 20))
        return 0;

    TesselAudioProcessor p;
    const test::Snapshot before (p);
    const auto settingsBefore = p.getPlaySettings();
    const bool parses = parseStateBlob (data, static_cast<int> (size)) != nullptr;

    p.setStateInformation (data, static_cast<int> (size));
    if (! parses)
        FUZZ_CHECK (test::Snapshot (p) == before && p.getPlaySettings() == settingsBefore);
    FUZZ_CHECK (fuzz::parametersAreFinite (p));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    TesselAudioProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    FUZZ_CHECK (test::Snapshot (restored) == test::Snapshot (p));
    FUZZ_CHECK (restored.getPlaySettings() == p.getPlaySettings());
    juce::MemoryBlock savedAgain;
    restored.getStateInformation (savedAgain);
    FUZZ_CHECK (savedAgain == saved);
    return 0;
}
