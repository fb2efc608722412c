// VST3 component states from anywhere, handed to the framework's VST3 wrapper (compiled into this target from the
// build's patched copy, cmake/FrameworkPatches.cmake) as a host hands them: IComponent::setState on a stream. The
// process never dies of one; a state the wrapper refuses changes nothing the plug-in saves; after any state the
// plug-in saves a state that loads back to itself byte for byte.
#include "FuzzSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstring>
#include <vector>

using namespace Steinberg;

// The wrapper's entry point, compiled into this target.
extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
std::vector<char> bytesOf (MemoryStream& stream)
{
    const auto* data = stream.getData();
    return { data, data + stream.getSize() };
}

/** One instance of the plug-in's audio component, created through the wrapper's factory as a host creates it. */
class Vst3Component
{
public:
    Vst3Component()
    {
        auto* factory = GetPluginFactory();
        FUZZ_CHECK (factory != nullptr);
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        FUZZ_CHECK (component != nullptr);
        FUZZ_CHECK (component->initialize (nullptr) == kResultOk);
        initialState = save();
    }

    std::vector<char> save()
    {
        MemoryStream stream;
        FUZZ_CHECK (component->getState (&stream) == kResultOk);
        return bytesOf (stream);
    }

    tresult load (const void* data, size_t size)
    {
        // A stream over the caller's bytes, as a host hands over what it read from its project.
        MemoryStream stream (const_cast<void*> (data), static_cast<TSize> (size));
        return component->setState (&stream);
    }

    /** Back to the state the instance had when created, so that each input starts from the same place. */
    void reset() { FUZZ_CHECK (load (initialState.data(), initialState.size()) == kResultTrue); }

private:
    Vst::IComponent* component = nullptr; // lives as long as the process (a host would release it on closing)
    std::vector<char> initialState;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Vst3Component plugin;
    if (size > (1u << 20))
        return 0;

    plugin.reset();
    const auto before = plugin.save();
    const bool accepted = plugin.load (data, size) == kResultTrue;
    const auto after = plugin.save();
    if (! accepted)
        FUZZ_CHECK (after == before);

    FUZZ_CHECK (plugin.load (after.data(), after.size()) == kResultTrue);
    FUZZ_CHECK (plugin.save() == after);
    return 0;
}
