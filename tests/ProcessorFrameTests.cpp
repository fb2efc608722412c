/*
 * Drives a TesselAudioProcessor directly, through the calls a host would make: its fixed answers
 * first, then prepareToPlay and processBlock with a MIDI buffer. The effects are read from the
 * output buffer, the display feed and voice 0 of the engine. Each test builds its own processor,
 * so no state passes from one to the next.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorzel;
using namespace vorzel::test;

TEST (ProcessorFrame, FrameworkAnswers)
{
    TesselAudioProcessor p;
    EXPECT_EQ (p.getName(), "TesselEngine");
    EXPECT_EQ (p.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.hasEditor()) << "the engine alone is headless";
    EXPECT_EQ (p.createEditor(), nullptr);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getCurrentSampleRate(), 44100.0);
}

TEST (ProcessorFrame, ThePlugInsProcessorMakesItsEditor)
{
    const std::unique_ptr<juce::AudioProcessor> plugIn (createPluginFilter());
    ASSERT_NE (dynamic_cast<TesselAudioProcessor*> (plugIn.get()), nullptr);
    EXPECT_TRUE (plugIn->hasEditor());
    // Declared after plugIn, so it is destroyed first, while the processor it refers to still
    // exists.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (plugIn->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, plugIn.get());
}

TEST (ProcessorFrame, NoWavetableGivesExactSilenceAndPublishesNothing)
{
    TesselAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    // Marker values: a block that published its own would overwrite them. 0.625 is exact in a
    // float, so comparing with == afterwards holds.
    p.displayFeed().scanPosition.store (0.625f);
    p.displayFeed().activeSlot.store (1);
    setParam (p, "noiseLevel", 1.0f); // noise would sound if the block rendered

    juce::AudioBuffer<float> buffer (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, 0.5f); // stale content must be cleared
    auto midi = noteOn (60);
    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 0.0f);

    EXPECT_EQ (p.displayFeed().scanPosition.load(), 0.625f);
    EXPECT_EQ (p.displayFeed().activeSlot.load(), 1);
    // The note is started but does not advance while nothing renders.
    EXPECT_TRUE (p.getVoiceEngine().getVoice (0).active);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).ampEnvA.level, 0.0f);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).scanPosition, 0.0);
}

TEST (ProcessorFrame, PrepareSetsRateAndIsRepeatable)
{
    TesselAudioProcessor p;
    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.getCurrentSampleRate(), 96000.0);
    auto midi = noteOn (64);
    // No wavetable is loaded, yet this block is needed: the note-on in it is what makes voice 0
    // active.
    juce::AudioBuffer<float> buffer (2, 16);
    p.processBlock (buffer, midi);
    ASSERT_TRUE (p.getVoiceEngine().getVoice (0).active);

    p.prepareToPlay (96000.0, 512);
    // The second call in a row finds the voice already cleared, so the reset must also work from
    // the idle state.
    p.prepareToPlay (96000.0, 512);
    EXPECT_FALSE (p.getVoiceEngine().getVoice (0).active);
    EXPECT_EQ (p.getVoiceEngine().getVoice (0).ampEnvA.stage, EnvelopeStage::Idle);
}
