#pragma once

#include "tools/render/MidiFileReader.h"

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

/** The timeline of a file's tracks (time stamps in ticks): every event's time converted through the tempo map,
    the tracks merged by time (ties keep track order and then file order), meta events dropped. Each message's
    time stamp is its time in seconds. */
MidiTimelineResult timelineFromMidiTracks (const MidiTracks& midi, double sampleRate);

/** Reads a Standard MIDI File from disk and builds its timeline. Files larger than maxMidiFileBytes, or beyond
    the other ceilings of readMidiTracks, are refused. */
MidiTimelineResult loadMidiTimeline (const juce::File& file, double sampleRate);

/** Samples to render: the position of the last event (0 without events) plus ceil(tail * sampleRate);
    nullopt when that cannot be represented (a tail beyond any sane length). */
std::optional<juce::int64> renderLength (const MidiTimeline& timeline, double tailSeconds, double sampleRate) noexcept;

} // namespace vorzel::render
