// Audio files of every format the loader takes, chosen by extension: a refused file leaves the slot empty; a
// table that loads keeps the slot's invariants and plays finite samples.
#include "FuzzSupport.h"

using namespace vorzel;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    if (size > (4u << 20))
        return 0;

    static const char* const extensions[] = { "wav", "aiff", "aif", "flac", "ogg", "mp3", "bwf", "wma" };
    fuzz::ByteReader in (data, size);
    const auto* extension = extensions[in.byte() % std::size (extensions)];
    const int requestedCycle = in.u16() % 4100;
    size_t length = 0;
    const auto* bytes = in.rest (length);

    const auto file = env.file (juce::String ("table.") + extension);
    FUZZ_CHECK (file.replaceWithData (bytes, length));

    TesselAudioProcessor p;
    p.prepareToPlay (44100.0, 256);
    if (! p.loadWavetable (file, requestedCycle, 0))
    {
        FUZZ_CHECK (! p.isSlotLoaded (0));
        return 0;
    }

    const int frames = p.getSlotNumFrames (0);
    const int cycle = p.getSlotCycleSize (0);
    FUZZ_CHECK (frames >= 1 && cycle >= minCycleSize); // never a frame a restore would raise past the file
    FUZZ_CHECK (cycle == (requestedCycle < 16 ? 16 : requestedCycle) || requestedCycle > cycle);
    FUZZ_CHECK (static_cast<juce::int64> (frames) * cycle <= (juce::int64 (1) << 24));
    FUZZ_CHECK (p.getSlotFileName (0) == "table");

    juce::AudioBuffer<float> block (2, 256);
    for (int b = 0; b < 4; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
        p.processBlock (block, midi);
        FUZZ_CHECK (fuzz::isFinite (block));
    }
    if (const auto table = p.getSlotTable (0))
        FUZZ_CHECK (std::abs (readSample (*table, 0.5f, 0.25, false)) <= 1.0f);
    return 0;
}
