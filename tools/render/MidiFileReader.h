#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace vorzel::render
{

/** Ceilings on what vorzel-render reads from a MIDI file. Real songs hold a few thousand to a hundred thousand
    events in a few dozen tracks; these leave ample room and keep a hostile file's cost bounded. */
constexpr int maxMidiFileMegabytes = 32;
constexpr juce::int64 maxMidiFileBytes = juce::int64 { maxMidiFileMegabytes } * 1024 * 1024;
constexpr int maxMidiTracks = 4096;
constexpr int maxMidiEvents = 1000000;

/** One track's events in play order, each time stamp in ticks. */
using TickTrack = std::vector<juce::MidiMessage>;

/** The tracks of a Standard MIDI File and its time division (the header's raw value: ticks per quarter note,
    or an SMPTE format when negative). */
struct MidiTracks
{
    short timeFormat = 0;
    std::vector<TickTrack> tracks;
};

/** The tracks, or the one-line reason there are none (without the file's name). */
struct MidiTracksResult
{
    std::optional<MidiTracks> midi;
    juce::String error;
};

/** True when a tempo event holds the three bytes of its microseconds per quarter note. */
bool holdsWholeTempo (const juce::MidiMessage& tempo) noexcept;

/** Reads a Standard MIDI File's bytes as the framework's MidiFile::readFrom does, with the same outcome for every
    file it accepts (same events, same order, a note-off added before a note-on that repeats a sounding note),
    but in time proportional to the file: the framework pairs notes and re-sorts with nested loops. A tempo event
    shorter than its three bytes is left out (the framework would read a tempo from beyond it). Refuses a
    file that declares more than maxMidiTracks tracks or holds more than maxMidiEvents events. */
MidiTracksResult readMidiTracks (const void* data, size_t numBytes);

} // namespace vorzel::render
