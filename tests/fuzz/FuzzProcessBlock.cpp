// The audio thread under any MIDI bytes and any parameter values (anywhere in range, moved between blocks, as a
// host's automation does), with both wavetables loaded: every output sample must be finite and every voice's
// phases must stay within one cycle.
#include "FuzzSupport.h"

using namespace vorzel;

namespace
{
struct Tables
{
    Tables()
    {
        auto& env = fuzz::FuzzEnvironment::get();
        a = env.file ("fuzz-a.wav");
        b = env.file ("fuzz-b.wav");
        const bool written =
            test::writeWav (a, { test::sineTable (256, 8) }, 32)
            && test::writeWav (b, { test::makeSamples (600 * 3, [] (int i) { return (i % 600) < 300 ? 0.7f : -0.7f; }) }, 16);
        FUZZ_CHECK (written);
    }
    juce::File a, b;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const Tables tables;
    static const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0 };

    fuzz::ByteReader in (data, size);
    TesselAudioProcessor p;
    p.prepareToPlay (rates[in.byte() % 4], 512);
    FUZZ_CHECK (p.loadWavetable (tables.a, 256, 0));
    FUZZ_CHECK (p.loadWavetable (tables.b, 16 + in.byte() * 4, 1));
    const auto parameters = p.getParameters();

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 1024);
    int rendered = 0;
    while (! in.empty() && rendered < 16384)
    {
        const auto op = in.byte();
        switch (op % 4)
        {
            case 0: // a parameter moved by the host, anywhere in its range
            {
                auto* param = parameters[in.byte() % parameters.size()];
                const float v = static_cast<float> (in.u16()) / 65535.0f;
                param->setValue (v);
                param->sendValueChangedMessageToListeners (v);
                break;
            }
            case 1: // raw MIDI bytes, one to three of them
            {
                juce::uint8 raw[3] = { in.byte(), in.byte(), in.byte() };
                midi.addEvent (raw, 1 + (op >> 2) % 3, op >> 4);
                break;
            }
            case 2: // a block
            {
                const int n = 1 + in.u16() % 1024;
                block.setSize (2, n, false, false, true);
                p.processBlock (block, midi);
                midi.clear();
                rendered += n;
                FUZZ_CHECK (fuzz::isFinite (block));
                for (int v = 0; v < numVoices; ++v)
                {
                    const auto& voice = p.getVoiceEngine().getVoice (v);
                    FUZZ_CHECK (! voice.active
                                || (voice.phaseA >= 0.0 && voice.phaseA < 1.0 && voice.phaseB >= 0.0 && voice.phaseB < 1.0));
                }
                break;
            }
            default: // a curve point drawn in the editor
                p.setEvolutionPoint (in.byte() % 40, static_cast<float> (in.u16()) / 65535.0f, (op & 0x10) != 0);
                break;
        }
    }
    return 0;
}
