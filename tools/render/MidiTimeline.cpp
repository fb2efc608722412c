#include "tools/render/MidiTimeline.h"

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

MidiTimelineResult timelineFromMidiFile (const juce::MidiFile& fileInSeconds, double sampleRate)
{
    juce::MidiMessageSequence merged;
    for (int t = 0; t < fileInSeconds.getNumTracks(); ++t)
        merged.addSequence (*fileInSeconds.getTrack (t), 0.0);

    MidiTimeline timeline;
    timeline.reserve (static_cast<size_t> (merged.getNumEvents()));
    for (const auto* holder : merged)
    {
        const auto& message = holder->message;
        if (message.isMetaEvent())
            continue;

        const auto position = samplePositionOf (message.getTimeStamp(), sampleRate);
        if (! position.has_value())
            return { std::nullopt, "an event lies beyond the renderable length" };

        timeline.push_back ({ *position, message });
    }
    return { std::move (timeline), {} };
}

MidiTimelineResult loadMidiTimeline (const juce::File& file, double sampleRate)
{
    if (! file.exists())
        return { std::nullopt, "MIDI file " + quoted (file) + " does not exist" };
    if (file.isDirectory())
        return { std::nullopt, "MIDI file " + quoted (file) + " is a directory" };

    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return { std::nullopt, "cannot read MIDI file " + quoted (file) + ": " + stream.getStatus().getErrorMessage() };

    juce::MidiFile midi;
    if (! midi.readFrom (stream))
        return { std::nullopt, quoted (file) + " is not a Standard MIDI File" };

    // A division of 0 ticks per quarter note gives no timing at all (the ticks would be taken as seconds).
    if (midi.getTimeFormat() == 0)
        return { std::nullopt, "MIDI file " + quoted (file) + " has a time division of 0" };

    midi.convertTimestampTicksToSeconds();
    auto result = timelineFromMidiFile (midi, sampleRate);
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
    const juce::int64 total = last + static_cast<juce::int64> (tail);
    if (static_cast<double> (total) > maxRenderSeconds * sampleRate)
        return std::nullopt;
    return total;
}

} // namespace vorzel::render
