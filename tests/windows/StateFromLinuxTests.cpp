// A host state written by the Linux build, naming its tables by Linux paths (tests/windows/data, made by
// make-linux-state.py), restored by the Windows build under Wine: the tables come from the copies inside the state
// and the sound is the one the same files give when loaded here. The data folder is the program's first argument.

#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

using vorzel::TesselAudioProcessor;

namespace
{
juce::File dataFolder;

std::unique_ptr<juce::XmlElement> stateXml (TesselAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
}

juce::AudioBuffer<float> playChord (TesselAudioProcessor& p)
{
    p.prepareToPlay (48000.0, 256);
    return vorzel::test::render (p, 48000, 256,
                                 [] (int block, juce::MidiBuffer& midi)
                                 {
                                     if (block == 0)
                                         for (const int note : { 48, 55, 64 })
                                             midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
                                     if (block == 120)
                                         for (const int note : { 48, 55, 64 })
                                             midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                                 });
}
} // namespace

TEST (StateFromLinux, RestoresTheSameSound)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (dataFolder.getChildFile ("linux-state.bin").loadFileAsData (blob)) << dataFolder.getFullPathName();

    TesselAudioProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (restored.getSlotTable (0), nullptr);
    ASSERT_NE (restored.getSlotTable (1), nullptr);
    EXPECT_EQ (restored.getSlotFileName (0), "table-a");
    EXPECT_EQ (restored.getSlotFileName (1), "table-b");
    EXPECT_EQ (restored.getSlotMissingTable (0), "");
    EXPECT_EQ (restored.getSlotMissingTable (1), "");
    const auto saved = stateXml (restored);
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->getStringAttribute ("pathA").startsWith ("/")) << "saved again naming the file as it was stored";

    // The same parameters with the tables loaded here from the files the Linux build read.
    TesselAudioProcessor fromFiles;
    fromFiles.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_TRUE (fromFiles.loadWavetable (dataFolder.getChildFile ("table-a.wav"), 256, 0));
    ASSERT_TRUE (fromFiles.loadWavetable (dataFolder.getChildFile ("table-b.wav"), 512, 1));
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (restored.getSlotTable (slot)->samples, fromFiles.getSlotTable (slot)->samples) << slot;
        EXPECT_EQ (restored.getSlotCycleSize (slot), fromFiles.getSlotCycleSize (slot)) << slot;
    }
    EXPECT_TRUE (vorzel::test::Snapshot (restored) == vorzel::test::Snapshot (fromFiles));
    EXPECT_NEAR (restored.getParamValue (vorzel::Param::gain), 0.4f, 1.0e-6f) << "the Linux state's parameters";

    const auto a = playChord (restored);
    const auto b = playChord (fromFiles);
    EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: vorzel_windows_state_tests <data folder>\n");
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    dataFolder = juce::File (juce::String::fromUTF8 (argv[1]));
    return RUN_ALL_TESTS();
}
