#include "TestHelpers.h"
#include "tools/measure/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace vorzel;
using namespace vorzel::test;

TEST (AudioThread, CounterSeesAllocations)
{
    measure::ScopedAllocationCount counter;
    auto* allocated = new std::vector<int> (100, 1);
    const long seen = counter.count();
    delete allocated;
    EXPECT_GE (seen, 2);
}

// Hosts deliver automation on the audio thread (the VST3 and LV2 wrappers set parameters right before
// processing), so the parameter listeners run there too: nothing in a block may allocate.
TEST (AudioThread, BlocksWithHostAutomationAllocateNothing)
{
    TempFolder tmp;
    TesselAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (256, 8), 256));
    ASSERT_TRUE (loadTable (p, tmp, 1, sineTable (128, 4, 0.5f), 128));
    setParam (p, "filterPerVoice", 1.0f);
    setParam (p, "jumpProb", 0.5f);
    setParam (p, "noiseLevel", 0.1f);
    setParam (p, "chorusDepth", 0.5f);
    setParam (p, "reverbWet", 0.3f);

    // Everything a block is handed is built beforehand, as a host does.
    std::vector<juce::MidiBuffer> midi (64);
    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7 };
    for (int b = 0; b < 64; ++b)
    {
        midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::noteOn (1 + b % 16, 30 + b, static_cast<juce::uint8> (100)),
                                                0);
        midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::noteOff (1, 20 + b), 10);
        midi[static_cast<size_t> (b)].addEvent (sysex, sizeof sysex, 20);
        midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::controllerEvent (1, 7, b), 30);
        if (b % 20 == 19)
            midi[static_cast<size_t> (b)].addEvent (juce::MidiMessage::allNotesOff (1), 40);
    }
    const auto parameters = p.getParameters();
    juce::AudioBuffer<float> block (2, 256);
    p.processBlock (block, midi[0]);

    long allocations = 0;
    {
        measure::ScopedAllocationCount counter;
        for (int b = 0; b < 64; ++b)
        {
            // A sweep through every parameter over the blocks, curve points included, as a host's automation would.
            for (int k = 0; k < 8; ++k)
            {
                auto* param = parameters[(b * 8 + k) % parameters.size()];
                const float v = static_cast<float> ((b * 37 + k * 11) % 100) / 99.0f;
                param->setValue (v);
                param->sendValueChangedMessageToListeners (v);
            }
            parameters[b % parameters.size()]->setValueNotifyingHost (0.5f);
            p.processBlock (block, midi[static_cast<size_t> (b)]);
        }
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);

    bool sounded = false;
    for (int i = 0; i < block.getNumSamples(); ++i)
        sounded = sounded || block.getSample (0, i) != 0.0f;
    EXPECT_TRUE (sounded) << "the blocks did real work";
}
