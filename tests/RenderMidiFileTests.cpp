// vorzel-render's reading of MIDI files: the same timeline as the framework's MidiFile reading, to the bit, for every
// file within the ceilings; files beyond them refused with one line; no file within them slow to read.
#include "FrameworkMidiTimeline.h"
#include "TestHelpers.h"
#include "tools/render/MidiTimeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

using namespace vorzel::render;

namespace
{
using Bytes = std::vector<juce::uint8>;

/** One event of a track being written: its absolute tick and its bytes as they stand in the file (a channel
    message may leave out its status byte, for running status). */
struct RawEvent
{
    juce::uint32 tick;
    Bytes bytes;
};

void putVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    juce::uint8 groups[5];
    int count = 0;
    do
    {
        groups[count++] = static_cast<juce::uint8> (value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.writeByte (static_cast<char> (groups[--count] | 0x80));
    out.writeByte (static_cast<char> (groups[0]));
}

/** A Standard MIDI File: header with the given division (negative: SMPTE), then one chunk per track, each ended
    with an end-of-track event. */
juce::MemoryBlock smf (short division, const std::vector<std::vector<RawEvent>>& tracks, int type = 1)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (static_cast<short> (type));
    out.writeShortBigEndian (static_cast<short> (tracks.size()));
    out.writeShortBigEndian (division);
    for (const auto& events : tracks)
    {
        juce::MemoryOutputStream body;
        juce::uint32 last = 0;
        for (const auto& e : events)
        {
            putVariableLength (body, e.tick - last);
            body.write (e.bytes.data(), e.bytes.size());
            last = e.tick;
        }
        putVariableLength (body, 0);
        body.write ("\xff\x2f\x00", 3);
        out.write ("MTrk", 4);
        out.writeIntBigEndian (static_cast<int> (body.getDataSize()));
        out.write (body.getData(), body.getDataSize());
    }
    return out.getMemoryBlock();
}

Bytes tempo (juce::uint32 microsecondsPerQuarter)
{
    return { 0xff,
             0x51,
             0x03,
             static_cast<juce::uint8> (microsecondsPerQuarter >> 16),
             static_cast<juce::uint8> (microsecondsPerQuarter >> 8),
             static_cast<juce::uint8> (microsecondsPerQuarter) };
}

const Bytes timeSignature { 0xff, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08 };
const Bytes on60 { 0x90, 60, 100 }, off60 { 0x80, 60, 64 }, on64 { 0x90, 64, 90 }, off64 { 0x80, 64, 0 };

/** Reads the file from disk the way the tool does now. */
MidiTimelineResult toolTimeline (const juce::MemoryBlock& file, double sampleRate)
{
    const vorzel::test::TempFolder folder;
    const auto path = folder.file ("t.mid");
    EXPECT_TRUE (path.replaceWithData (file.getData(), file.getSize()));
    return loadMidiTimeline (path, sampleRate);
}

/** Both readings agree: both refuse, or both give the same events with the same bytes, the same time in seconds
    (bit for bit) and the same sample position, in the same order. */
::testing::AssertionResult sameAsTheFramework (const juce::MemoryBlock& file, double sampleRate)
{
    const auto expected = vorzel::test::frameworkTimeline (file.getData(), file.getSize(), sampleRate);
    const auto actual = toolTimeline (file, sampleRate);
    if (expected.has_value() != actual.timeline.has_value())
        return ::testing::AssertionFailure() << "framework " << (expected ? "reads" : "refuses") << " the file, the tool "
                                             << (actual.timeline ? "reads it" : "refuses it: " + actual.error.toStdString());
    if (! expected.has_value())
        return ::testing::AssertionSuccess() << "both refuse";

    if (expected->size() != actual.timeline->size())
        return ::testing::AssertionFailure() << expected->size() << " events expected, " << actual.timeline->size() << " read";
    for (size_t i = 0; i < expected->size(); ++i)
    {
        const auto& e = (*expected)[i];
        const auto& a = (*actual.timeline)[i];
        const bool sameBytes =
            e.message.getRawDataSize() == a.message.getRawDataSize()
            && std::memcmp (e.message.getRawData(), a.message.getRawData(), static_cast<size_t> (e.message.getRawDataSize()))
                   == 0;
        if (! sameBytes || e.samplePosition != a.samplePosition || e.message.getTimeStamp() != a.message.getTimeStamp())
            return ::testing::AssertionFailure()
                   << "event " << i << ": expected " << e.message.getDescription() << " at " << e.samplePosition << " ("
                   << juce::String (e.message.getTimeStamp(), 17) << " s), read " << a.message.getDescription() << " at "
                   << a.samplePosition << " (" << juce::String (a.message.getTimeStamp(), 17) << " s)";
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (RenderMidiFile, EventTimesAreTheFrameworksToTheBit)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
    };
    const Case cases[] = {
        { "no tempo: 120 quarter notes a minute",
          smf (480, { { { 0, on60 }, { 240, off60 }, { 1000, on64 }, { 1333, off64 } } }) },
        { "tempo changes between notes", smf (96, { { { 0, tempo (500000) },
                                                      { 0, on60 },
                                                      { 50, tempo (333333) },
                                                      { 77, off60 },
                                                      { 77, tempo (1234567) },
                                                      { 200, on64 },
                                                      { 201, tempo (1) },
                                                      { 5000, off64 } } }) },
        { "tempo changes in a conductor track and in a later track, some on one tick (the later one wins)",
          smf (480, { { { 0, tempo (600000) }, { 480, tempo (400000) }, { 960, tempo (300000) } },
                      { { 0, on60 }, { 480, tempo (700000) }, { 700, off60 }, { 960, tempo (800000) }, { 1500, on64 } },
                      { { 100, on64 }, { 960, off64 }, { 2000, off60 } } }) },
        { "time signatures between tempo changes (they split the sum, so they shape the rounding)",
          smf (7, { { { 0, tempo (470001) },
                      { 3, timeSignature },
                      { 5, timeSignature },
                      { 9, tempo (123457) },
                      { 11, timeSignature } },
                    { { 1, on60 }, { 4, off60 }, { 6, on64 }, { 10, off64 }, { 13, on60 }, { 1000003, off60 } } }) },
        { "a tempo change on a note's own tick applies after it",
          smf (480, { { { 0, on60 }, { 480, tempo (250000) }, { 480, off60 }, { 480, on64 }, { 960, off64 } } }) },
        { "a tempo of zero: later events share one time, ties in track order",
          smf (480, { { { 100, tempo (0) }, { 200, on64 }, { 300, off64 } }, { { 150, on60 }, { 250, off60 } } }) },
        { "note-offs before note-ons on one tick, other events where they were", smf (480, { { { 0, on60 },
                                                                                               { 10, { 0xb0, 7, 100 } },
                                                                                               { 10, on60 },
                                                                                               { 10, { 0x90, 60, 0 } },
                                                                                               { 10, { 0xc0, 5 } },
                                                                                               { 10, off64 },
                                                                                               { 10, on64 },
                                                                                               { 20, off60 } } }) },
        { "a note-on repeating a sounding note gets a note-off first; other channels and notes are apart",
          smf (96,
               { { { 0, on60 }, { 5, on60 }, { 5, { 0x91, 60, 50 } }, { 6, on60 }, { 7, on64 }, { 8, off60 }, { 9, on60 } } }) },
        { "running status, velocity-0 note-offs and two-byte messages", smf (480, { { { 0, on60 },
                                                                                      { 10, { 64, 90 } },
                                                                                      { 20, { 60, 0 } },
                                                                                      { 30, { 64, 0 } },
                                                                                      { 40, { 0xc3, 7 } },
                                                                                      { 50, { 9 } },
                                                                                      { 60, { 0xe0, 0, 64 } },
                                                                                      { 70, { 0x10, 70 } } } }) },
        { "system exclusive and text among notes", smf (480, { { { 0, { 0xf0, 0x03, 0x43, 0x12, 0xf7 } },
                                                                 { 5, on60 },
                                                                 { 5, { 0xff, 0x01, 0x04, 'l', 'o', 'u', 'd' } },
                                                                 { 7, { 0xf7, 0x02, 0x01, 0x02 } },
                                                                 { 9, off60 } } }) },
        { "events after the end of a track", smf (480, { { { 0, on60 }, { 10, { 0xff, 0x2f, 0x00 } }, { 20, off60 } } }) },
        { "tempo changes after the last note",
          smf (480, { { { 0, on60 }, { 100, off60 }, { 200, tempo (100000) }, { 300, timeSignature } } }) },
        { "SMPTE, 25 frames of 40 subframes",
          smf (static_cast<short> (0xe728), { { { 0, on60 }, { 1000, off60 }, { 1001, tempo (1) } } }) },
        { "SMPTE, 30 drop-frame of 80 subframes", smf (static_cast<short> (0xe250), { { { 0, on60 }, { 12345, off60 } } }) },
        { "type 0", smf (480, { { { 0, tempo (300000) }, { 100, on60 }, { 200, off60 } } }, 0) },
        { "type 0 with two tracks (refused)", smf (480, { { { 0, on60 } }, { { 0, off60 } } }, 0) },
        { "a time division of 0 (refused)", smf (0, { { { 0, on60 } } }) },
        { "an event 142 years in", smf (1, { { { 0, tempo (0xffffff) }, { 0x0fffffff, on60 } } }) },
    };

    for (const auto& c : cases)
        for (const double rate : { 44100.0, 48000.0, 8000.0, 384000.0 })
            EXPECT_TRUE (sameAsTheFramework (c.file, rate)) << c.name << " at " << rate << " Hz";

    // Damaged files: both refuse, or both read what comes before the damage.
    const auto whole = smf (480, { { { 0, on60 }, { 10, off60 } }, { { 5, on64 }, { 20, off64 } } });
    const auto* bytes = static_cast<const char*> (whole.getData());
    for (size_t length = 0; length < whole.getSize(); ++length)
        EXPECT_TRUE (sameAsTheFramework (juce::MemoryBlock (bytes, length), 44100.0)) << "cut to " << length << " bytes";
    juce::MemoryBlock trailing (whole);
    trailing.append ("junk", 4);
    EXPECT_TRUE (sameAsTheFramework (trailing, 44100.0)) << "bytes after the last track";
    juce::MemoryBlock wrapped ("RIFF\0\0\0\0RMIDdata\0\0\0\0", 20);
    wrapped.append (whole.getData(), whole.getSize());
    EXPECT_TRUE (sameAsTheFramework (wrapped, 44100.0)) << "inside a RIFF wrapper";
}

TEST (RenderMidiFile, ATempoWithoutItsThreeBytesChangesNothing)
{
    // One second a quarter note, then a tempo event that stops short of its three bytes: it is left out, so the note
    // a quarter later sounds one second later (read as a tempo it would take bytes from beyond the event).
    const Bytes shortTempos[] = { { 0xff, 0x51, 0x00 }, { 0xff, 0x51, 0x01, 0x07 }, { 0xff, 0x51, 0x02, 0x07, 0xa1 } };
    for (const auto& shortTempo : shortTempos)
    {
        const auto result = toolTimeline (
            smf (96, { { { 0, tempo (1000000) }, { 0, on60 }, { 96, shortTempo }, { 192, off60 }, { 192, on64 } } }), 48000.0);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        ASSERT_EQ (result.timeline->size(), 3u);
        EXPECT_EQ ((*result.timeline)[0].samplePosition, 0);
        EXPECT_EQ ((*result.timeline)[1].samplePosition, 96000) << shortTempo.size() << "-byte tempo";
        EXPECT_EQ ((*result.timeline)[2].samplePosition, 96000) << shortTempo.size() << "-byte tempo";
    }
}

TEST (RenderMidiFile, RandomFilesReadAsTheFrameworkReadsThem)
{
    // Files of every kind of event the tool meets, at random ticks with many ties, in up to four tracks.
    juce::Random random (20240611);
    const short divisions[] = { 1, 7, 96, 480, 960, 0x7fff, static_cast<short> (0xe728), static_cast<short> (0xe850) };
    for (int file = 0; file < 300; ++file)
    {
        std::vector<std::vector<RawEvent>> tracks (static_cast<size_t> (1 + random.nextInt (4)));
        for (auto& track : tracks)
        {
            juce::uint32 tick = 0;
            juce::uint8 runningStatus = 0;
            const int count = random.nextInt (60);
            for (int i = 0; i < count; ++i)
            {
                tick += random.nextInt (3) == 0 ? 0u : static_cast<juce::uint32> (random.nextInt (500));
                const auto channel = static_cast<juce::uint8> (random.nextInt (3));
                const auto key = static_cast<juce::uint8> (60 + random.nextInt (4));
                Bytes bytes;
                switch (random.nextInt (9))
                {
                    case 0:
                    case 1:
                        bytes = Bytes { static_cast<juce::uint8> (0x90 | channel), key,
                                        static_cast<juce::uint8> (random.nextInt (3) * 60) };
                        break;
                    case 2:
                        bytes = Bytes { static_cast<juce::uint8> (0x80 | channel), key, 64 };
                        break;
                    case 3:
                        bytes = Bytes { static_cast<juce::uint8> (0xb0 | channel), 7,
                                        static_cast<juce::uint8> (random.nextInt (128)) };
                        break;
                    case 4:
                        bytes =
                            Bytes { static_cast<juce::uint8> (0xc0 | channel), static_cast<juce::uint8> (random.nextInt (128)) };
                        break;
                    case 5:
                    case 6:
                        bytes = tempo (random.nextInt (8) == 0 ? 0u : static_cast<juce::uint32> (1 + random.nextInt (0xffffff)));
                        break;
                    case 7:
                        bytes = Bytes (timeSignature);
                        break;
                    default:
                        bytes = Bytes { 0xf0, 0x02, 0x7e, 0xf7 };
                        break;
                }
                const bool channelMessage = bytes[0] < 0xf0;
                if (channelMessage && bytes[0] == runningStatus && random.nextBool())
                    bytes.erase (bytes.begin());
                runningStatus = channelMessage ? bytes[0] : runningStatus;
                track.push_back ({ tick, bytes });
            }
        }
        const auto division = divisions[random.nextInt (static_cast<int> (std::size (divisions)))];
        EXPECT_TRUE (sameAsTheFramework (smf (division, tracks), 44100.0)) << "file " << file << ", division " << division;
    }
}

TEST (RenderMidiFile, FilesBeyondTheCeilingsAreRefusedWithOneLine)
{
    // Note pairs on ticks one apart, spread over tracks; the end-of-track events count as events too.
    const auto pairs = [] (int numTracks, int eventsPerTrack)
    {
        std::vector<std::vector<RawEvent>> tracks (static_cast<size_t> (numTracks));
        for (auto& track : tracks)
            for (int i = 0; i + 1 < eventsPerTrack; ++i)
                track.push_back ({ static_cast<juce::uint32> (i), i % 2 == 0 ? on60 : off60 });
        return smf (96, tracks);
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        const char* refusal; // nullptr: read
    };
    const Case cases[] = {
        { "as many events as are read", pairs (4, maxMidiEvents / 4), nullptr },
        { "one event more", pairs (4, maxMidiEvents / 4 + 1), "has more than 1000000 events" },
        { "as many tracks as are read", pairs (maxMidiTracks, 2), nullptr },
        { "one track more", pairs (maxMidiTracks + 1, 2), "has 4097 tracks; at most 4096 are read" },
        { "a header claiming 65535 tracks",
          []
          {
              auto file = smf (96, {});
              static_cast<juce::uint8*> (file.getData())[10] = 0xff;
              static_cast<juce::uint8*> (file.getData())[11] = 0xff;
              return file;
          }(),
          "has 65535 tracks" },
    };
    for (const auto& c : cases)
    {
        const auto result = toolTimeline (c.file, 44100.0);
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE (result.timeline.has_value()) << c.name << ": " << result.error;
            continue;
        }
        EXPECT_FALSE (result.timeline.has_value()) << c.name;
        EXPECT_TRUE (result.error.contains (c.refusal) && result.error.contains ("t.mid")) << c.name << ": " << result.error;
        EXPECT_FALSE (result.error.containsChar ('\n'));
    }

    // A file larger than any that is read is refused before it is read: a header and 32 MB of nothing.
    const vorzel::test::TempFolder folder;
    const auto huge = folder.file ("huge.mid");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.write (pairs (1, 2).getData(), 14));
        ASSERT_TRUE (out.writeRepeatedByte (0, static_cast<size_t> (maxMidiFileBytes)));
    }
    const auto result = loadMidiTimeline (huge, 44100.0);
    EXPECT_FALSE (result.timeline.has_value());
    EXPECT_TRUE (result.error.contains ("is larger than 32 MB")) << result.error;
}

// Files within the ceilings on which the framework's reading took minutes (on a 2-core machine: 4 minutes for the
// repeated note, 5 for the tracks, and for the tempo changes about half an hour, from 13 s at a tenth of the size
// and its quadratic growth): it pairs note-ons
// with note-offs by searching ahead and inserting into an array, converts each event's time by walking every
// earlier tempo change, and re-sorts the merged list once per track. Each is read here in a second or two; should
// the reading turn quadratic again, this test would not finish within ctest's time limit.
TEST (RenderMidiFile, FilesWithinTheCeilingsAreReadInTimeProportionalToTheirSize)
{
    {
        // One note struck again and again on one tick: each strike but the first repeats a sounding note, so each
        // gets a note-off of its own (the framework inserted every one into an array, moving all after it).
        constexpr int numStrikes = maxMidiEvents - 1;
        const std::vector<RawEvent> track (static_cast<size_t> (numStrikes), RawEvent { 0, on60 });
        const auto result = toolTimeline (smf (480, { track }), 44100.0);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        const auto& timeline = *result.timeline;
        ASSERT_EQ (timeline.size(), static_cast<size_t> (2 * numStrikes - 1));
        EXPECT_EQ (timeline.back().samplePosition, 0);
        for (size_t i = 0; i < timeline.size(); ++i)
            ASSERT_EQ (timeline[i].message.isNoteOn(), i % 2 == 0) << i;
    }
    {
        // A tempo change on every tick, then the notes.
        constexpr int numChanges = maxMidiEvents / 2 - 1;
        std::vector<RawEvent> track;
        for (int i = 0; i < numChanges; ++i)
            track.push_back ({ static_cast<juce::uint32> (i), tempo (i % 2 == 0 ? 500000u : 250000u) });
        for (int i = 0; i < numChanges; ++i)
            track.push_back ({ static_cast<juce::uint32> (numChanges + i), i % 2 == 0 ? on60 : off60 });
        const auto result = toolTimeline (smf (480, { track }), 48000.0);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        const auto& timeline = *result.timeline;
        ASSERT_EQ (timeline.size(), static_cast<size_t> (numChanges));
        // Ticks alternately at a quarter note of 0.5 s and of 0.25 s, from the last change (0.5 s) on one tick a note.
        const double tempoPart = (numChanges / 2 + 1) * 0.5 / 480.0 + (numChanges / 2) * 0.25 / 480.0;
        EXPECT_NEAR (timeline.front().message.getTimeStamp(), tempoPart, 1.0e-6);
        EXPECT_NEAR (timeline.back().message.getTimeStamp(), tempoPart + (numChanges - 1) * 0.5 / 480.0, 1.0e-6);
    }
    {
        // As many tracks as are read, each with its share of the events, interleaved in time.
        constexpr int perTrack = maxMidiEvents / maxMidiTracks - 1;
        std::vector<std::vector<RawEvent>> tracks (static_cast<size_t> (maxMidiTracks));
        for (size_t t = 0; t < tracks.size(); ++t)
            for (int i = 0; i < perTrack; ++i)
                tracks[t].push_back ({ static_cast<juce::uint32> (i * 8 + static_cast<int> (t % 8)), i % 2 == 0 ? on60 : off60 });
        const auto result = toolTimeline (smf (480, tracks), 44100.0);
        ASSERT_TRUE (result.timeline.has_value()) << result.error;
        const auto& timeline = *result.timeline;
        ASSERT_EQ (timeline.size(), static_cast<size_t> (maxMidiTracks * perTrack));
        for (size_t i = 1; i < timeline.size(); ++i)
            ASSERT_LE (timeline[i - 1].message.getTimeStamp(), timeline[i].message.getTimeStamp()) << i;
    }
}
