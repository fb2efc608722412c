// The audio thread under any MIDI bytes and any parameter values (anywhere in range, moved between blocks, as a
// host's automation does), with both wavetables loaded and the play settings (sustain pedal, pitch bend range,
// tunings that leave keys silent or reach far up and down) set and changed between blocks: every output sample must
// be finite and every voice's phases must stay within one cycle. Two processors play the same input side by side,
// one voice by voice and one in vector lanes (AVX2 where the processor has it, or SSE2, as the input chooses): their
// blocks must be the same to the bit.
#include "FuzzSupport.h"

#include <cstring>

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

/** A few tunings that reach the corners: 19 equal steps, a just scale on the white keys only (A4 at 432 Hz), and one
    pitch an octave wide whose keys leave the audible range within a few octaves of middle C. */
struct Tunings
{
    Tunings()
    {
        juce::String nineteen = "19\n19\n";
        for (int k = 1; k <= 19; ++k)
            nineteen << juce::String (1200.0 * k / 19.0, 6) << "\n";
        const char* justMajor = "just\n7\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n";
        const char* whiteKeys = "12\n21\n108\n60\n69\n432.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
        for (const auto& [scale, map] :
             { std::pair<juce::String, juce::String> { nineteen, {} }, { justMajor, whiteKeys }, { "octaves\n1\n2/1\n", {} } })
        {
            auto tuning = Tuning::fromTexts ("fuzz", scale, map.isEmpty() ? juce::String() : "fuzz", map);
            FUZZ_CHECK (tuning.ok());
            all.push_back (*tuning.value);
        }
    }
    std::vector<Tuning> all;
};

/** Play settings from one byte: bit 0 the sustain pedal, bits 1-2 the tuning (none or one of three), bits 3-5 the
    pitch bend range. */
void setPlaySettings (TesselAudioProcessor& p, std::uint8_t bits)
{
    static const Tunings tunings;
    static const int ranges[] = { 0, 1, 2, 5, 7, 12, 19, 24 };
    PlaySettings settings;
    settings.sustainPedal = (bits & 1) != 0;
    const int tuning = (bits >> 1) & 3;
    if (tuning > 0)
        settings.tuning = tunings.all[static_cast<size_t> (tuning - 1)];
    settings.pitchBendRange = ranges[(bits >> 3) & 7];
    p.setPlaySettings (settings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const Tables tables;
    static const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0 };

    fuzz::ByteReader in (data, size);
    TesselAudioProcessor scalar, lanes;
    const auto setup = in.byte();
    scalar.setVoicePath (VoiceEngine::VoicePath::scalar);
    lanes.setVoicePath ((setup & 0x80) != 0 ? VoiceEngine::VoicePath::sseLanes : VoiceEngine::VoicePath::lanes);
    const auto cycleB = 16 + in.byte() * 4;
    for (auto* p : { &scalar, &lanes })
    {
        p->prepareToPlay (rates[setup % 4], 512);
        setPlaySettings (*p, static_cast<std::uint8_t> ((setup >> 2) & 0x1f));
        FUZZ_CHECK (p->loadWavetable (tables.a, 256, 0));
        FUZZ_CHECK (p->loadWavetable (tables.b, cycleB, 1));
    }
    const auto parameters = scalar.getParameters(), laneParameters = lanes.getParameters();

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 1024), laneBlock (2, 1024);
    int rendered = 0;
    while (! in.empty() && rendered < 16384)
    {
        const auto op = in.byte();
        switch (op % 4)
        {
            case 0: // a parameter moved by the host, anywhere in its range
            {
                const auto index = in.byte() % parameters.size();
                const float v = static_cast<float> (in.u16()) / 65535.0f;
                for (auto* param : { parameters[index], laneParameters[index] })
                {
                    param->setValue (v);
                    param->sendValueChangedMessageToListeners (v);
                }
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
                laneBlock.setSize (2, n, false, false, true);
                scalar.processBlock (block, midi);
                lanes.processBlock (laneBlock, midi);
                midi.clear();
                rendered += n;
                FUZZ_CHECK (fuzz::isFinite (block));
                for (int ch = 0; ch < 2; ++ch)
                    FUZZ_CHECK (std::memcmp (block.getReadPointer (ch), laneBlock.getReadPointer (ch),
                                             sizeof (float) * static_cast<size_t> (n))
                                == 0);
                for (int v = 0; v < numVoices; ++v)
                {
                    const auto& voice = scalar.getVoiceEngine().getVoice (v);
                    FUZZ_CHECK (! voice.active
                                || (voice.phaseA >= 0.0 && voice.phaseA < 1.0 && voice.phaseB >= 0.0 && voice.phaseB < 1.0));
                }
                break;
            }
            default:
                if ((op & 0xE0) == 0xE0) // the play settings changed in the editor
                {
                    const auto bits = in.byte();
                    setPlaySettings (scalar, bits);
                    setPlaySettings (lanes, bits);
                }
                else // a curve point drawn in the editor
                {
                    const int index = in.byte() % 40;
                    const float value = static_cast<float> (in.u16()) / 65535.0f;
                    scalar.setEvolutionPoint (index, value, (op & 0x10) != 0);
                    lanes.setEvolutionPoint (index, value, (op & 0x10) != 0);
                }
                break;
        }
    }
    return 0;
}
