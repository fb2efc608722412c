#include "tools/render/MidiTimeline.h"

#include "engine/platform/RegularFile.h"
#include "tools/render/StableSort.h"
#include "tools/render/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace vorzel::render
{

namespace
{
// Far beyond any real piece (about 3 million years at 48 kHz) and still exact in a double.
constexpr double maxSamplePosition = 4.0e15;

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace

std::optional<juce::int64> samplePositionOf (double seconds, double sampleRate) noexcept
{
    const double position = std::floor (seconds * sampleRate + 0.5);
    if (! std::isfinite (position) || position < 0.0 || position > maxSamplePosition)
        return std::nullopt;
    return static_cast<juce::int64> (position);
}

MidiTimelineResult timelineFromMidiTracks (const MidiTracks& midi, double sampleRate)
{
    size_t numEvents = 0;
    for (const auto& track : midi.tracks)
        numEvents += track.size();

    // Track after track, each in one pass over the tempo map; then one stable sort by time, which orders ties by
    // track and then by place in the track.
    const TempoMap tempo (midi);
    MidiTimeline timeline;
    timeline.reserve (numEvents);
    for (const auto& track : midi.tracks)
    {
        size_t breakpoint = 0;
        for (const auto& message : track)
        {
            if (message.isMetaEvent())
                continue;

            const double seconds = tempo.secondsAt (message.getTimeStamp(), breakpoint);
            const auto position = samplePositionOf (seconds, sampleRate);
            if (! position.has_value())
                return { std::nullopt, "an event lies beyond the renderable length" };

            timeline.push_back ({ *position, message.withTimeStamp (seconds) });
        }
    }

    stableSort (timeline, [] (const TimedMidiEvent& a, const TimedMidiEvent& b)
                { return a.message.getTimeStamp() < b.message.getTimeStamp(); });
    return { std::move (timeline), {} };
}

MidiTimelineResult loadMidiTimeline (const juce::File& file, double sampleRate)
{
    if (! file.exists())
        return { std::nullopt, "MIDI file " + quoted (file) + " does not exist" };
    if (file.isDirectory())
        return { std::nullopt, "MIDI file " + quoted (file) + " is a directory" };
    if (file.getSize() > maxMidiFileBytes)
        return { std::nullopt, "MIDI file " + quoted (file) + " is larger than " + juce::String (maxMidiFileMegabytes)
                                   + " MB; no larger file is read" };

    // Only a regular file is read: a FIFO would block, a device would never end.
    const auto bytes = readRegularFile (file, maxMidiFileBytes);
    if (! bytes.has_value())
        return { std::nullopt, "cannot read MIDI file " + quoted (file) + ": not a readable regular file" };

    auto midi = readMidiTracks (bytes->getData(), bytes->getSize());
    if (! midi.midi.has_value())
        return { std::nullopt, "MIDI file " + quoted (file) + " " + midi.error };

    // A division of 0 ticks per quarter note gives no timing at all (the ticks would be taken as seconds).
    if (midi.midi->timeFormat == 0)
        return { std::nullopt, "MIDI file " + quoted (file) + " has a time division of 0" };

    auto result = timelineFromMidiTracks (*midi.midi, sampleRate);
    if (! result.timeline.has_value())
        result.error = "MIDI file " + quoted (file) + ": " + result.error;
    return result;
}

std::optional<juce::int64> renderLength (const MidiTimeline& timeline, double tailSeconds, double sampleRate) noexcept
{
    const double tail = std::ceil (tailSeconds * sampleRate);
    if (! std::isfinite (tail) || tail < 0.0 || tail > maxSamplePosition)
        return std::nullopt;

    const juce::int64 last = timeline.empty() ? 0 : timeline.back().samplePosition;
    return last + static_cast<juce::int64> (tail);
}

} // namespace vorzel::render
