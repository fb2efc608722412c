#include "TestHelpers.h"
#include "tools/measure/UnderSanitizer.h"
#include "tools/measure/WaitWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace vorzel;
using namespace vorzel::test;

// One thread keeps replacing both wavetables while another renders blocks full of notes and a third reads
// the slots the way the editor's displays do. Run under ThreadSanitizer by the tsan_concurrency test.
TEST (Concurrency, LoadingWhileRenderingIsSafe)
{
    TempFolder tmp;
    const juce::File tables[] = { tmp.file ("a.wav"), tmp.file ("b.wav"), tmp.file ("c.wav") };
    ASSERT_TRUE (writeWav (tables[0], { sineTable (256, 16) }));
    ASSERT_TRUE (writeWav (tables[1], { sineTable (100, 3) }));
    ASSERT_TRUE (writeWav (tables[2], { makeSamples (3000, [] (int i) { return (i % 7) / 7.0f - 0.5f; }) }));

    TesselAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    setParam (p, "grit", 0.3f);
    setParam (p, "jumpProb", 0.5f);
    setParam (p, "ringMod", 0.4f);
    setParam (p, "filterPerVoice", 1.0f);
    ASSERT_TRUE (p.loadWavetable (tables[0], 256, 0));

    // The threads start together: on a busy machine the loader could otherwise finish its loads before
    // the reading side has begun, and nothing would overlap.
    std::atomic<bool> go { false };
    const auto waitForGo = [&go]
    {
        while (! go.load())
            std::this_thread::yield();
    };
    std::atomic<bool> loaderDone { false };
    std::atomic<int> loads { 0 };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread loader (
        [&]
        {
            waitForGo();
            const int cycles[] = { 16, 100, 256, 2048, 7 };
            for (int i = 0; i < 150; ++i)
            {
                if (p.loadWavetable (tables[i % 3], cycles[i % 5], i % 2))
                    loads.fetch_add (1);
            }
            loaderDone.store (true);
        });

    std::thread audio (
        [&]
        {
            waitForGo();
            juce::AudioBuffer<float> buffer (2, 128);
            int note = 40;
            while (! loaderDone.load() || blocks.load() < 50)
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, note - 5), 0);
                note = note >= 90 ? 40 : note + 1;
                p.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            allFinite.store (false);
                blocks.fetch_add (1);
            }
        });

    // The message thread's side: display reads, curve edits and state saves.
    int reads = 0;
    go.store (true);
    while (! loaderDone.load() || reads < 20)
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            if (p.isSlotLoaded (slot))
            {
                EXPECT_GT (p.getSlotNumFrames (slot), 0);
                EXPECT_FALSE (p.getSlotFileName (slot).isEmpty());
            }
            if (const auto table = p.getSlotTable (slot))
            {
                EXPECT_TRUE (std::isfinite (
                    readSample (*table, static_cast<float> (juce::jmax (0, table->numFrames - 1)) * 0.5f, 0.3, false)));
            }
        }
        p.setEvolutionPoint (reads % 32, (reads % 10) / 10.0f, (reads % 2) == 1);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        EXPECT_GT (state.getSize(), 8u);
        ++reads;
    }

    loader.join();
    audio.join();
    EXPECT_EQ (loads.load(), 150) << "every file is long enough for at least one frame";
    EXPECT_TRUE (allFinite.load());
}

// The audio thread never waits for another thread: loads, state saves and the displays' reads of a large table
// run beside it while it renders 16 voices in small blocks, and each block is watched for any wait (a voluntary
// context switch, whatever caused it) and any allocation. Run under ThreadSanitizer by the tsan_concurrency test too,
// where the sanitizer's own bookkeeping (its shadow memory) may make the thread wait, so there the waits are not
// held against the engine.
TEST (Concurrency, TheAudioThreadNeverWaitsForLoadsSavesOrDisplays)
{
    TempFolder tmp;
    const juce::File tables[] = { tmp.file ("large.wav"), tmp.file ("small.wav") };
    ASSERT_TRUE (writeWav (tables[0], { sineTable (2048, 64) }));
    ASSERT_TRUE (writeWav (tables[1], { sineTable (256, 8) }));

    TesselAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (p.loadWavetable (tables[0], 2048, 0));
    ASSERT_TRUE (p.loadWavetable (tables[0], 2048, 1));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> waited { 0 };
    std::atomic<int> allocated { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            while (! stop.load())
            {
                juce::MidiBuffer midi;
                if (blocks.load() % 100 == 0) // loads stop every voice: start the chord again now and then
                    for (int k = 0; k < 16; ++k)
                        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * k, static_cast<juce::uint8> (100)), 0);
                const measure::WaitWatch watch;
                p.processBlock (buffer, midi);
                if (watch.waits() > 0)
                    waited.fetch_add (1);
                if (watch.allocations() > 0)
                    allocated.fetch_add (1);
                blocks.fetch_add (1);
            }
        });

    // Another thread keeps loading, the way a background LOAD does.
    std::thread loader (
        [&]
        {
            for (int i = 0; i < 40 && ! stop.load(); ++i)
                p.loadWavetable (tables[i % 2], i % 2 == 0 ? 2048 : 256, i % 2);
        });

    // The message thread's side: state saves and restores, display reads and whole-table copies.
    juce::MemoryBlock state;
    p.getStateInformation (state);
    for (int round = 0; round < 40 || blocks.load() < 400; ++round)
    {
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        if (round % 8 == 0)
            p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        for (int slot = 0; slot < 2; ++slot)
        {
            if (const auto table = p.getSlotTable (slot))
            {
                for (int column = 0; column < 300; ++column)
                    EXPECT_TRUE (std::isfinite (
                        readSample (*table, 0.5f * static_cast<float> (table->numFrames - 1), column / 300.0, false)));
            }
            const auto frames = slotFrames (p, slot);
            EXPECT_FALSE (frames.empty());
        }
        p.releaseRetiredTables();
    }
    stop.store (true);
    loader.join();
    audio.join();

    if (! measure::underSanitizer)
    {
        EXPECT_EQ (waited.load(), 0) << "blocks the audio thread waited in, of " << blocks.load();
    }
    EXPECT_EQ (allocated.load(), 0) << "blocks the audio thread allocated in, of " << blocks.load();
}

// The editor's side changes the play settings (tunings, the pedal, the bend range) and saves the sound while the
// audio thread plays notes, bends and pedal moves: every tuning reaches the voices whole, nothing is freed while the
// audio thread may read it, and the replaced tables are freed once it cannot. Run under ThreadSanitizer too.
TEST (Concurrency, PlaySettingsChangeWhileRendering)
{
    TempFolder tmp;
    TesselAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    ASSERT_TRUE (loadTable (p, tmp, 0, sineTable (256, 4), 256));

    std::vector<Tuning> tunings;
    for (const int steps : { 5, 12, 19, 31 })
    {
        juce::String scale = "equal\n" + juce::String (steps) + "\n";
        for (int k = 1; k <= steps; ++k)
            scale << juce::String (1200.0 * k / steps, 9) << "\n";
        auto tuning = Tuning::fromTexts ("equal", scale, {}, {});
        ASSERT_TRUE (tuning.ok()) << tuning.error;
        tunings.push_back (*tuning.value);
    }

    std::atomic<bool> go { false }, editorDone { false }, allFinite { true }, pitchesFromATable { true };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            while (! go.load())
                std::this_thread::yield();
            juce::AudioBuffer<float> buffer (2, 128);
            int note = 40;
            while (! editorDone.load() || blocks.load() < 50)
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, note - 3), 1);
                midi.addEvent (juce::MidiMessage::pitchWheel (1, (note * 331) % 16384), 2);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, note % 2 == 0 ? 127 : 0), 3);
                p.processBlock (buffer, midi);

                // The note just started plays a pitch of one of the tunings (or the untuned one), never a mixture.
                const auto& engine = p.getVoiceEngine();
                for (int v = 0; v < numVoices; ++v)
                {
                    const auto& voice = engine.getVoice (v);
                    if (! voice.active || voice.note != note)
                        continue;
                    bool known = voice.targetHz == noteFrequency (note);
                    for (const auto& t : tunings)
                        known = known || voice.targetHz == t.table.frequency (note);
                    if (! known)
                        pitchesFromATable.store (false);
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            allFinite.store (false);
                note = note >= 90 ? 40 : note + 1;
                blocks.fetch_add (1);
            }
        });

    go.store (true);
    for (int i = 0; i < 200; ++i)
    {
        PlaySettings settings;
        settings.sustainPedal = i % 3 != 0;
        settings.pitchBendRange = i % 25;
        if (i % 5 != 4)
            settings.tuning = tunings[static_cast<size_t> (i) % tunings.size()];
        p.setPlaySettings (settings);
        if (i % 10 == 0)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            EXPECT_GT (state.getSize(), 8u);
        }
        p.releaseRetiredTables();
    }
    editorDone.store (true);
    audio.join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_TRUE (pitchesFromATable.load());
    p.releaseRetiredTables(); // no block runs now: every replaced table can go
    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer none;
    p.processBlock (buffer, none);
    p.releaseRetiredTables();
    EXPECT_EQ (p.getTuningTablesWaitingToBeFreed(), 0u);
}
