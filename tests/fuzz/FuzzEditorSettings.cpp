// The editor's settings file from anywhere: reading it never crashes or hangs and opens at one of the zoom choices
// (the default when the file is not one of ours); a file that reads writes back to one that reads the same, and a
// zoom saved over anything is the zoom read next.
#include "FuzzSupport.h"

#include "editor/EditorZoom.h"
#include "editor/SettingsFile.h"

using namespace vorzel;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    if (size > (1u << 20))
        return 0;

    const auto file = env.file ("VorzelEditor.settings");
    FUZZ_CHECK (file.replaceWithData (data, size));

    const int zoom = zoom::ZoomPreference (file).load();
    FUZZ_CHECK (zoom::isChoice (zoom));

    const auto values = settings::readSettingsFile (file);
    if (! values.has_value())
    {
        FUZZ_CHECK (zoom == zoom::defaultPercent);
    }
    else
    {
        const auto copy = env.file ("resaved.settings");
        if (settings::writeSettingsFile (copy, *values))
        {
            const auto again = settings::readSettingsFile (copy);
            FUZZ_CHECK (again.has_value() && *again == *values);
            FUZZ_CHECK (zoom::ZoomPreference (copy).load() == zoom);
        }
    }

    FUZZ_CHECK (zoom::ZoomPreference (file).save (75));
    FUZZ_CHECK (zoom::ZoomPreference (file).load() == 75);
    return 0;
}
