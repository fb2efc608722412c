#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace vorzel::render
{

/** One MIDI event placed on the output's sample clock. */
struct TimedMidiEvent
{
    juce::int64 samplePosition = 0;
    juce::MidiMessage message;
};

/** Every playable event of a MIDI file in play order; positions never decrease. */
using MidiTimeline = std::vector<TimedMidiEvent>;

/** A timeline, or the one-line reason there is none. */
struct MidiTimelineResult
{
    std::optional<MidiTimeline> timeline;
    juce::String error;
};

/** The sample an event at `seconds` falls on: floor(seconds * sampleRate + 0.5); nullopt when out of reach. */
std::optional<juce::int64> samplePositionOf (double seconds, double sampleRate) noexcept;

/** Merges the tracks of a file whose time stamps are already in seconds: track after track, ties keep
    track order and then file order, meta events dropped. */
MidiTimelineResult timelineFromMidiFile (const juce::MidiFile& fileInSeconds, double sampleRate);

/** Reads a Standard MIDI File from disk and builds its timeline. */
MidiTimelineResult loadMidiTimeline (const juce::File& file, double sampleRate);

/** Longest render accepted, in seconds of audio; a hostile file cannot make the tool fill a disk. */
constexpr double maxRenderSeconds = 24.0 * 3600.0;

/** Samples to render: the position of the last event (0 without events) plus ceil(tail * sampleRate);
    nullopt when that exceeds maxRenderSeconds. */
std::optional<juce::int64> renderLength (const MidiTimeline& timeline, double tailSeconds, double sampleRate) noexcept;

} // namespace vorzel::render
