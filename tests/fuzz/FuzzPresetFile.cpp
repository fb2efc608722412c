// Preset files from anywhere: a refused file changes nothing; an accepted one leaves every value finite and
// saves to a preset that loads back to the same sound.
#include "FuzzSupport.h"

using namespace vorzel;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    if (size > (1u << 20))
        return 0;

    const auto file = env.file ("input.vorsl");
    FUZZ_CHECK (file.replaceWithData (data, size));

    TesselAudioProcessor p;
    const test::Snapshot before (p);
    const auto settingsBefore = p.getPlaySettings();
    if (! p.loadPresetFile (file))
    {
        FUZZ_CHECK (test::Snapshot (p) == before && p.getPlaySettings() == settingsBefore);
        return 0;
    }
    FUZZ_CHECK (fuzz::parametersAreFinite (p));

    const auto resaved = env.file ("resaved.vorsl");
    FUZZ_CHECK (p.savePresetFile (resaved));
    TesselAudioProcessor restored;
    FUZZ_CHECK (restored.loadPresetFile (resaved));
    FUZZ_CHECK (test::Snapshot (restored) == test::Snapshot (p));
    FUZZ_CHECK (restored.getPlaySettings() == p.getPlaySettings());
    return 0;
}
