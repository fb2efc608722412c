#include "tools/render/MidiFileReader.h"

// A track is sorted by std::stable_sort itself, whose merge the framework's order depends on (its comparison is not a
// strict weak order: an event that is neither a note-on nor a note-off ties with both). Under clang the library's
// temporary buffer inside it is flagged as deprecated.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#endif

#include <algorithm>
#include <array>

namespace vorzel::render
{

namespace
{
const juce::String notMidi = "is not a Standard MIDI File";

/** Big-endian reads that refuse to run past the end. */
class ByteCursor
{
public:
    ByteCursor (const juce::uint8* d, size_t n) : data (d), remaining (n) {}

    std::optional<juce::uint32> read32() noexcept
    {
        if (remaining < 4)
            return std::nullopt;
        const auto value = juce::ByteOrder::bigEndianInt (data);
        skip (4);
        return value;
    }

    std::optional<juce::uint16> read16() noexcept
    {
        if (remaining < 2)
            return std::nullopt;
        const auto value = juce::ByteOrder::bigEndianShort (data);
        skip (2);
        return value;
    }

    void skip (size_t n) noexcept
    {
        data += n;
        remaining -= n;
    }

    const juce::uint8* position() const noexcept { return data; }
    size_t bytesLeft() const noexcept { return remaining; }

private:
    const juce::uint8* data;
    size_t remaining;
};

/** The header as the framework reads it: "MThd" (possibly inside a RIFF wrapper), a length that must fit the file,
    type 0 to 2 (type 0 with exactly one track), the track count and the time division. The declared length is
    not used to skip anything: the first chunk follows the six bytes read. */
struct Header
{
    juce::uint16 numTracks = 0;
    short timeFormat = 0;
};

std::optional<Header> readHeader (ByteCursor& in)
{
    auto tag = in.read32();
    if (! tag.has_value())
        return std::nullopt;

    if (*tag != juce::ByteOrder::bigEndianInt ("MThd"))
    {
        if (*tag != juce::ByteOrder::bigEndianInt ("RIFF"))
            return std::nullopt;
        bool found = false;
        for (int i = 0; i < 8 && ! found; ++i)
        {
            tag = in.read32();
            if (! tag.has_value())
                return std::nullopt;
            found = *tag == juce::ByteOrder::bigEndianInt ("MThd");
        }
        if (! found)
            return std::nullopt;
    }

    const auto length = in.read32();
    if (! length.has_value() || *length > in.bytesLeft())
        return std::nullopt;

    const auto type = in.read16();
    if (! type.has_value() || *type > 2)
        return std::nullopt;

    const auto numTracks = in.read16();
    if (! numTracks.has_value() || (*type == 0 && *numTracks != 1))
        return std::nullopt;

    const auto timeFormat = in.read16();
    if (! timeFormat.has_value())
        return std::nullopt;

    return Header { *numTracks, static_cast<short> (*timeFormat) };
}

/** The events of one track chunk: delta times, running status, and the framework's own reading of each message;
    reading stops quietly at the first thing that is not an event. False when the file's event budget runs out. */
bool readTrackEvents (const juce::uint8* data, int size, TickTrack& events, int& budget)
{
    double time = 0.0;
    juce::uint8 lastStatusByte = 0;

    while (size > 0)
    {
        const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);
        if (! delay.isValid())
            break;

        data += delay.bytesUsed;
        size -= delay.bytesUsed;
        time += delay.value;
        if (size <= 0)
            break;

        int messageSize = 0;
        juce::MidiMessage message (data, size, messageSize, lastStatusByte, time);
        if (messageSize <= 0)
            break;

        data += messageSize;
        size -= messageSize;

        if (--budget < 0)
            return false;

        const auto firstByte = *message.getRawData();
        if ((firstByte & 0xf0) != 0xf0)
            lastStatusByte = firstByte;
        events.push_back (std::move (message));
    }
    return true;
}

/** Note-offs first among events of the same tick, as the framework orders a track (its comparison, applied by the
    same stable sort, so that ties come out exactly as they always did). */
void sortTrack (TickTrack& events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                      {
                          const auto t1 = a.getTimeStamp();
                          const auto t2 = b.getTimeStamp();
                          if (t1 < t2)
                              return true;
                          if (t2 < t1)
                              return false;
                          return a.isNoteOff() && b.isNoteOn();
                      });
}

/** A note-on for a note still sounding on its channel gets a note-off of that note just before it, at its time,
    as the framework's pairing of note-ons with note-offs adds it; one pass, one flag per channel and note (a file
    may carry a note number above 127, which the framework compares as it stands). */
TickTrack withMatchingNoteOffs (TickTrack events)
{
    std::array<std::array<bool, 256>, 16> sounding {};
    TickTrack result;
    result.reserve (events.size());

    for (auto& message : events)
    {
        if (message.isNoteOn() || message.isNoteOff())
        {
            auto& note = sounding[static_cast<size_t> (message.getChannel() - 1)][static_cast<size_t> (message.getNoteNumber())];
            if (message.isNoteOn())
            {
                if (note)
                    result.push_back (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber())
                                          .withTimeStamp (message.getTimeStamp()));
                note = true;
            }
            else
            {
                note = false;
            }
        }
        result.push_back (std::move (message));
    }
    return result;
}
} // namespace

bool holdsWholeTempo (const juce::MidiMessage& tempo) noexcept
{
    const auto dataStart = static_cast<int> (tempo.getMetaEventData() - tempo.getRawData());
    return tempo.getRawDataSize() - dataStart >= 3 && tempo.getMetaEventLength() >= 3;
}

MidiTracksResult readMidiTracks (const void* data, size_t numBytes)
{
    ByteCursor in (static_cast<const juce::uint8*> (data), numBytes);
    const auto header = readHeader (in);
    if (! header.has_value())
        return { std::nullopt, notMidi };

    if (header->numTracks > maxMidiTracks)
        return { std::nullopt,
                 "has " + juce::String (header->numTracks) + " tracks; at most " + juce::String (maxMidiTracks) + " are read" };

    MidiTracks midi;
    midi.timeFormat = header->timeFormat;
    int budget = maxMidiEvents;

    for (int track = 0; track < header->numTracks; ++track)
    {
        const auto type = in.read32();
        const auto chunkSize = in.read32();
        if (! type.has_value() || ! chunkSize.has_value() || in.bytesLeft() < *chunkSize)
            return { std::nullopt, notMidi };

        if (*type == juce::ByteOrder::bigEndianInt ("MTrk"))
        {
            TickTrack events;
            if (! readTrackEvents (in.position(), static_cast<int> (*chunkSize), events, budget))
                return { std::nullopt, "has more than " + juce::String (maxMidiEvents) + " events" };
            sortTrack (events);
            auto track = withMatchingNoteOffs (std::move (events));
            // A tempo without its three bytes says nothing: read as a tempo it would take bytes from past its end.
            // It leaves only now, so that the sort has placed every other event as it always has.
            track.erase (std::remove_if (track.begin(), track.end(),
                                         [] (const juce::MidiMessage& m)
                                         { return m.isTempoMetaEvent() && ! holdsWholeTempo (m); }),
                         track.end());
            midi.tracks.push_back (std::move (track));
        }
        in.skip (*chunkSize);
    }

    // Bytes after the declared tracks make the whole file unreadable, as they always have.
    if (in.bytesLeft() != 0)
        return { std::nullopt, notMidi };

    return { std::move (midi), {} };
}

} // namespace vorzel::render
