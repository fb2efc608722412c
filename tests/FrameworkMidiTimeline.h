#pragma once
// The reference vorzel-render's own MIDI reading is held to, for the unit tests and the fuzz target alike.

#include "tools/render/MidiFileReader.h"
#include "tools/render/MidiTimeline.h"

#include <optional>

namespace vorzel::test
{

/** The timeline as the framework's MidiFile reads, converts and merges a file (track after track, as the tool read
    files before it had its own reader), or nothing when the framework refuses the file or places an event beyond
    any renderable length. Tempo events without their three bytes are left out, as the tool leaves them out: the
    framework would take a tempo from whatever lies beyond them. */
inline std::optional<render::MidiTimeline> frameworkTimeline (const void* data, size_t size, double sampleRate)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile read;
    if (! read.readFrom (in) || read.getTimeFormat() == 0)
        return std::nullopt;

    juce::MidiFile midi;
    const auto timeFormat = read.getTimeFormat();
    if (timeFormat > 0)
        midi.setTicksPerQuarterNote (timeFormat);
    else
        midi.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);
    for (int t = 0; t < read.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        for (const auto* holder : *read.getTrack (t))
            if (! holder->message.isTempoMetaEvent() || render::holdsWholeTempo (holder->message))
                track.addEvent (holder->message);
        midi.addTrack (track);
    }
    if (midi.getTimeFormat() != timeFormat)
        return std::nullopt;
    midi.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence merged;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        merged.addSequence (*midi.getTrack (t), 0.0);

    render::MidiTimeline timeline;
    for (const auto* holder : merged)
    {
        if (holder->message.isMetaEvent())
            continue;
        const auto position = render::samplePositionOf (holder->message.getTimeStamp(), sampleRate);
        if (! position.has_value())
            return std::nullopt;
        timeline.push_back ({ *position, holder->message });
    }
    return timeline;
}

} // namespace vorzel::test
