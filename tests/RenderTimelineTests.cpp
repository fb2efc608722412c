/*
 * Checks how a MIDI file becomes a timeline of events at sample positions, and how the render loop
 * plays such a timeline in blocks. Loading is tested through real files on disk, while the block
 * tests hand a ready-made timeline to renderTimeline and record what its callbacks receive. Note
 * numbers serve as labels there, so order and offsets can be compared as plain integer pairs.
 * Length rules, refusal texts and early stops are tested by direct calls.
 */
#include "TestHelpers.h"
#include "tools/render/MidiTimeline.h"
#include "tools/render/RenderCommand.h"
#include "tools/render/RenderLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace vorzel::render;

namespace
{
juce::MidiMessage at (juce::MidiMessage m, double time)
{
    m.setTimeStamp (time);
    return m;
}

// The cast picks juce's 0 to 127 velocity overload; a plain int would be ambiguous between that
// one and the float overload.
juce::MidiMessage note (int channel, int number, double time)
{
    return at (juce::MidiMessage::noteOn (channel, number, static_cast<juce::uint8> (100)), time);
}

/** Writes the file to disk and reads it back the way the tool does. */
MidiTimelineResult throughDisk (const juce::MidiFile& file, double sampleRate)
{
    const vorzel::test::TempFolder folder;
    const auto path = folder.file ("t.mid");
    {
        // The inner scope destroys the stream, and so flushes it, before the file is read back.
        juce::FileOutputStream out (path);
        EXPECT_TRUE (file.writeTo (out));
    }
    return loadMidiTimeline (path, sampleRate);
}

struct RecordedBlock
{
    int numSamples;
    std::vector<std::pair<int, int>> offsetAndNote;
};

// Uses a sink that accepts each block and no progress callback, so finished is the one outcome
// expected. Events are copied out as pairs because the buffer is only lent for the length of the
// callback.
std::vector<RecordedBlock> recordBlocks (const MidiTimeline& timeline, juce::int64 total, int blockSize)
{
    std::vector<RecordedBlock> blocks;
    const auto outcome = renderTimeline (
        timeline, total, blockSize,
        [&blocks] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
        {
            RecordedBlock r { block.getNumSamples(), {} };
            for (const auto event : midi)
                r.offsetAndNote.emplace_back (event.samplePosition, event.getMessage().getNoteNumber());
            blocks.push_back (r);
            EXPECT_EQ (block.getNumChannels(), 2);
        },
        [] (const juce::AudioBuffer<float>&) { return true; }, {});
    EXPECT_EQ (outcome, RenderOutcome::finished);
    return blocks;
}
} // namespace

TEST (RenderTimeline, SamplePositionsRoundHalfUpAndRefuseWhatCannotBeRendered)
{
    struct Case
    {
        double seconds, rate;
        std::optional<juce::int64> expected;
    };
    // The position is seconds times rate: 0.5104166666666666 * 44100 is 22509.375 and gives 22509.
    // A negative, NaN or infinite time gives nullopt rather than some clamped position.
    const Case cases[] {
        { 0.0, 44100.0, 0 },
        { 0.5 / 44100.0, 44100.0, 1 }, // exactly half a sample rounds up
        { 0.49 / 44100.0, 44100.0, 0 },
        { 1.0, 48000.0, 48000 },
        { 0.5104166666666666, 44100.0, 22509 },
        { -1.0, 44100.0, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), 44100.0, std::nullopt },
        { std::numeric_limits<double>::infinity(), 44100.0, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (samplePositionOf (c.seconds, c.rate), c.expected) << c.seconds;
}

TEST (RenderTimeline, LengthIsLastEventPlusTheTailRoundedUp)
{
    // With no events the length is the tail alone: 2.0 * 44100 = 88200. A tail of a hundredth of a
    // sample still takes one whole sample.
    const MidiTimeline none;
    EXPECT_EQ (renderLength (none, 2.0, 44100.0), 88200);
    EXPECT_EQ (renderLength (none, 0.0, 44100.0), 0);
    EXPECT_EQ (renderLength (none, 1.0 / 44100.0 * 0.01, 44100.0), 1);

    // The messages are stamped 0.0, so the length can only come from the stored positions: 1000
    // plus 0.5 * 8000 = 5000.
    const MidiTimeline some { { 10, note (1, 60, 0.0) }, { 1000, note (1, 61, 0.0) } };
    EXPECT_EQ (renderLength (some, 0.5, 8000.0), 1000 + 4000);
    EXPECT_EQ (renderLength (some, 1.0e12, 8000.0), std::nullopt) << "beyond what a sample count holds exactly";
}

TEST (RenderTimeline, RendersLongerThanTheLimitAreRefusedWithTheirLength)
{
    struct Case
    {
        std::optional<juce::int64> samples;
        double rate, limit;
        const char* expected; // nullptr: allowed
    };
    // The limit is inclusive: exactly 3600 * 44100 samples pass and one more is refused. The unit
    // follows the length: 86040 s reads as 23.9 hours, 90 s as 1.5 minutes, and 12 samples at a
    // rate of 8 as 1.5 seconds. A length of nullopt is refused under a limit of 1.0e300 too.
    const Case cases[] {
        { 3600 * 44100, 44100.0, 3600.0, nullptr },
        { 3600 * 44100 + 1, 44100.0, 3600.0, "the render would last 1 hour (" },
        { 86040 * 8000LL, 8000.0, 3600.0,
          "would last 23.9 hours (the last MIDI event plus the tail), more than the limit of 1 hour;" },
        { 86040 * 8000LL, 8000.0, 90000.0, nullptr },
        { 90 * 48000, 48000.0, 60.0,
          "would last 1.5 minutes (the last MIDI event plus the tail), more than the limit of 1 minute;" },
        { 12, 8.0, 0.5, "would last 1.5 seconds (the last MIDI event plus the tail), more than the limit of 0.5 seconds;" },
        { std::nullopt, 44100.0, 1.0e300, "longer than any file can hold" },
    };
    for (const auto& c : cases)
    {
        const auto refusal = lengthRefusal (c.samples, c.rate, c.limit);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE (refusal.isEmpty()) << refusal;
            continue;
        }
        EXPECT_TRUE (refusal.contains (c.expected)) << refusal;
        EXPECT_TRUE (c.samples == std::nullopt || refusal.endsWith ("allow it with --max-length SECONDS")) << refusal;
    }
}

TEST (RenderTimeline, TracksMergeInTrackOrderAndMetaEventsAreDropped)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);

    juce::MidiMessageSequence conductor;
    // At 480 ticks per quarter note, tick 480 is 0.5 s, or sample 24000. The next 480 ticks take
    // 0.25 s at the doubled tempo, so tick 960 is sample 36000. Tempo events of the first track
    // must therefore govern the notes of the others.
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0.0));   // 120 bpm
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (250000), 480.0)); // 240 bpm from beat 2
    conductor.addEvent (at (juce::MidiMessage::textMetaEvent (1, "late"), 5000.0));
    juce::MidiMessageSequence first, second;
    first.addEvent (note (1, 60, 480.0));
    first.addEvent (note (1, 61, 960.0));
    second.addEvent (note (10, 36, 480.0)); // same time as note 60, but a later track
    second.addEvent (note (10, 38, 0.0));
    file.addTrack (conductor);
    file.addTrack (first);
    file.addTrack (second);

    const auto result = throughDisk (file, 48000.0);
    ASSERT_TRUE (result.timeline.has_value()) << result.error;
    const auto& timeline = *result.timeline;

    ASSERT_EQ (timeline.size(), 4u); // no tempo, text or end-of-track events
    const std::vector<std::pair<juce::int64, int>> expected { { 0, 38 }, { 24000, 60 }, { 24000, 36 }, { 36000, 61 } };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (timeline[i].samplePosition, expected[i].first) << i;
        EXPECT_EQ (timeline[i].message.getNoteNumber(), expected[i].second) << i;
    }
    // The text event at tick 5000 does not lengthen the render: the last note at 36000 counts,
    // plus 2 * 48000 for the tail.
    EXPECT_EQ (renderLength (timeline, 2.0, 48000.0), 36000 + 96000);
}

TEST (RenderTimeline, UnreadableFilesGiveOneLineReasons)
{
    const vorzel::test::TempFolder folder;
    const auto text = folder.file ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("no MIDI here"));

    const std::pair<juce::File, const char*> cases[] {
        { folder.file ("missing.mid"), "does not exist" },
        { folder.folder, "is a directory" },
        { text, "not a Standard MIDI File" },
    };
    // The error has to name the file as well as the reason, so that its one line is enough to tell
    // what failed.
    for (const auto& [file, reason] : cases)
    {
        const auto result = loadMidiTimeline (file, 44100.0);
        EXPECT_FALSE (result.timeline.has_value());
        EXPECT_TRUE (result.error.contains (reason)) << result.error;
        EXPECT_TRUE (result.error.contains (file.getFileName())) << result.error;
    }
}

TEST (RenderTimeline, EachBlockGetsItsEventsAtTheirOffsets)
{
    // The positions sit on block edges: 511 is the last sample of the first block, 512 is offset 0
    // of the second, and 1099 is offset 1099 - 1024 = 75 of the last, which holds 76 samples.
    const MidiTimeline timeline {
        { 0, note (1, 1, 0) },   { 0, note (1, 2, 0) },    { 511, note (1, 3, 0) },
        { 512, note (1, 4, 0) }, { 1099, note (1, 5, 0) }, { 1100, note (1, 6, 0) }, // at the very end: never delivered
    };

    const auto blocks = recordBlocks (timeline, 1100, 512);
    ASSERT_EQ (blocks.size(), 3u);
    EXPECT_EQ (blocks[0].numSamples, 512);
    EXPECT_EQ (blocks[1].numSamples, 512);
    EXPECT_EQ (blocks[2].numSamples, 76);
    using Events = std::vector<std::pair<int, int>>;
    EXPECT_EQ (blocks[0].offsetAndNote, (Events { { 0, 1 }, { 0, 2 }, { 511, 3 } }));
    EXPECT_EQ (blocks[1].offsetAndNote, (Events { { 0, 4 } }));
    EXPECT_EQ (blocks[2].offsetAndNote, (Events { { 75, 5 } }));

    // The total cuts the timeline too: in three blocks of one sample, both events at 0 arrive
    // together and the one at 511 is never reached.
    const auto singles = recordBlocks (timeline, 3, 1);
    ASSERT_EQ (singles.size(), 3u);
    EXPECT_EQ (singles[0].offsetAndNote, (Events { { 0, 1 }, { 0, 2 } }));
    EXPECT_TRUE (singles[1].offsetAndNote.empty() && singles[2].offsetAndNote.empty());

    EXPECT_TRUE (recordBlocks (timeline, 0, 512).empty());
}

TEST (RenderTimeline, ABlocksEventsAreTheBytesTheFrameworksBufferHoldsForThem)
{
    // Events in timeline order, many on one sample and of every length: appended at the end, they give byte for byte
    // the buffer the framework's addEvent builds (which searches from the start for each one).
    juce::Random random (31);
    juce::MidiBuffer appended, added, scratch;
    int sample = 0;
    for (int i = 0; i < 3000; ++i)
    {
        // Moves on in about one round of six (1/4 * 2/3), so many events share a sample. The
        // position never goes back, so both buffers receive their events in time order.
        sample += random.nextInt (4) == 0 ? random.nextInt (3) : 0;
        const int kind = random.nextInt (4);
        const auto message = kind == 0   ? juce::MidiMessage::controllerEvent (1, 64, random.nextInt (128))
                             : kind == 1 ? juce::MidiMessage::pitchWheel (2, random.nextInt (16384))
                             : kind == 2 ? juce::MidiMessage::programChange (3, random.nextInt (128))
                                         : juce::MidiMessage::createSysExMessage ("\x01\x02\x03", 1 + random.nextInt (3));
        appendInOrder (appended, scratch, message, sample);
        added.addEvent (message, sample);
    }
    // The sizes must match first: std::equal gets no end for the second range and would read past
    // a shorter one.
    ASSERT_EQ (appended.data.size(), added.data.size());
    EXPECT_TRUE (std::equal (appended.data.begin(), appended.data.end(), added.data.begin()));
    EXPECT_EQ (appended.getNumEvents(), 3000);
}

TEST (RenderTimeline, StopsWhenTheSinkFailsOrProgressAsksToStop)
{
    int processed = 0;
    const auto count = [&processed] (juce::AudioBuffer<float>&, juce::MidiBuffer&) { ++processed; };

    // A block is processed before the sink sees it, so the sink answers true at 1 and 2 and false
    // at 3. A hundred blocks would have fitted.
    EXPECT_EQ (renderTimeline ({}, 10000, 100, count, [&processed] (const auto&) { return processed < 3; }, {}),
               RenderOutcome::sinkFailed);
    EXPECT_EQ (processed, 3);

    processed = 0;
    std::vector<juce::int64> reported;
    // Progress is asked after a block, with the samples done so far. The answer at 200 is false,
    // so the last 50 samples never produce a report.
    const auto outcome = renderTimeline (
        {}, 250, 100, count, [] (const auto&) { return true; },
        [&reported] (juce::int64 done, juce::int64 total)
        {
            EXPECT_EQ (total, 250);
            reported.push_back (done);
            return done < 200;
        });
    EXPECT_EQ (outcome, RenderOutcome::cancelled);
    EXPECT_EQ (reported, (std::vector<juce::int64> { 100, 200 }));
}
