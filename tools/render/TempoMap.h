#pragma once

#include "tools/render/MidiFileReader.h"

#include <vector>

namespace vorzel::render
{

/** Converts MIDI ticks to seconds through the tempo map of all tracks. The result is, to the last bit, what the
    framework's MidiFile::convertTimestampTicksToSeconds gives (the same breakpoints, the same arithmetic in the
    same order), but each breakpoint's running time is worked out once, so a conversion is a binary search instead
    of a walk over every earlier tempo change. */
class TempoMap
{
public:
    /** The breakpoints are the tempo and time-signature events of every track: a time signature changes no tempo,
        but the framework sums the time piecewise between all of them, so it shapes the rounding. */
    explicit TempoMap (const MidiTracks& midi);

    /** Seconds at a tick. `from` is where the search for the breakpoint starts: pass 0 at first and the same
        variable for later ticks that do not decrease (one track's events), so a track is one pass. */
    double secondsAt (double tick, size_t& from) const noexcept;

private:
    /** The state after the breakpoints of one tick: time reached at that tick and the seconds per tick after it. */
    struct Breakpoint
    {
        double tick;
        double seconds;
        double secondsPerTick;
    };

    short timeFormat;
    Breakpoint start;
    std::vector<Breakpoint> breakpoints; // one per tick with a tempo or time-signature event, in tick order
};

} // namespace vorzel::render
