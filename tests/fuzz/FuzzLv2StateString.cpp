// LV2 state strings from anywhere, handed to the framework's LV2 wrapper (compiled into this target from the build's
// patched copy, cmake/FrameworkPatches.cmake) as an LV2 host restores a session: the state interface's restore,
// whose retrieve function gives the input as the wrapper's "StateString" property. The process never dies of one; a
// string the wrapper refuses changes nothing the plug-in saves; after any string the plug-in saves a state string
// that restores to itself.
#include "FuzzSupport.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <string>
#include <vector>

// The wrapper's entry point, compiled into this target.
extern "C" const LV2_Descriptor* lv2_descriptor (uint32_t index);

namespace
{
/** The host's URI to number map: numbers from 1 in the order URIs are first asked for. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    std::vector<std::string> uris;
};

/** One instance of the plug-in, made as an LV2 host makes it, and its state interface. */
class Lv2Instance
{
public:
    Lv2Instance()
    {
        const auto* descriptor = lv2_descriptor (0);
        FUZZ_CHECK (descriptor != nullptr);
        stateKey = urids.map ((juce::String (descriptor->URI) + ":StateString").toRawUTF8());
        stringType = urids.map (LV2_ATOM__String);

        options[0] = {
            LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlockLength), urids.map (LV2_ATOM__Int),
            &maxBlockLength
        };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
        const LV2_Feature* const features[] { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

        // As in a host, the framework is started by the wrapper itself (with its own message thread), not here.
        const auto bundle = juce::File::getSpecialLocation (juce::File::tempDirectory);
        handle = descriptor->instantiate (descriptor, 48000.0, bundle.getFullPathName().toRawUTF8(), features);
        FUZZ_CHECK (handle != nullptr);
        state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        FUZZ_CHECK (state != nullptr && state->save != nullptr && state->restore != nullptr);
        initialState = save();
    }

    /** The state string the plug-in stores. */
    std::string save()
    {
        saved.clear();
        FUZZ_CHECK (state->save (handle, &Lv2Instance::store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr)
                    == LV2_STATE_SUCCESS);
        return saved;
    }

    /** Restores from a state string, as a host reads it back: an atom string with its terminating zero. */
    LV2_State_Status restore (std::string text)
    {
        offered = std::move (text);
        return state->restore (handle, &Lv2Instance::retrieve, this, 0, nullptr);
    }

    void reset() { FUZZ_CHECK (restore (initialState) == LV2_STATE_SUCCESS); }

private:
    static LV2_State_Status store (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& self = *static_cast<Lv2Instance*> (h);
        FUZZ_CHECK (key == self.stateKey && type == self.stringType && size > 0);
        self.saved.assign (static_cast<const char*> (value), size - 1); // without the terminating zero
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& self = *static_cast<Lv2Instance*> (h);
        if (key != self.stateKey)
            return nullptr; // no other property (the wrapper also asks for a program number)
        *size = self.offered.size() + 1;
        *type = self.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return self.offered.c_str();
    }

    UridMap urids;
    LV2_URID stateKey = 0;
    LV2_URID stringType = 0;
    int32_t maxBlockLength = 512;
    LV2_Options_Option options[2] { {}, {} }; // the block length, then the terminating empty option
    LV2_Handle handle = nullptr;              // lives as long as the process (a host would clean it up on closing)
    const LV2_State_Interface* state = nullptr;
    std::string initialState;
    std::string saved;
    std::string offered;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Lv2Instance plugin;
    if (size > (1u << 20))
        return 0;

    plugin.reset();
    const auto before = plugin.save();
    const bool accepted = plugin.restore (std::string (reinterpret_cast<const char*> (data), size)) == LV2_STATE_SUCCESS;
    const auto after = plugin.save();
    if (! accepted)
        FUZZ_CHECK (after == before);

    FUZZ_CHECK (plugin.restore (after) == LV2_STATE_SUCCESS);
    FUZZ_CHECK (plugin.save() == after);
    return 0;
}
