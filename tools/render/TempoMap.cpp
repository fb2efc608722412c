#include "tools/render/TempoMap.h"

#include "tools/render/StableSort.h"

#include <algorithm>

namespace vorzel::render
{

namespace
{
struct TempoEvent
{
    double tick;
    const juce::MidiMessage* message;
};

/** Tempo events of every track, then time signatures, each kind in track order; stably sorted by tick, which is
    the order in which the framework collects them into one sequence (a later one at the same tick goes after). */
std::vector<TempoEvent> collectBreakpointEvents (const MidiTracks& midi)
{
    std::vector<TempoEvent> events;
    for (const auto isKind : { &juce::MidiMessage::isTempoMetaEvent, &juce::MidiMessage::isTimeSignatureMetaEvent })
        for (const auto& track : midi.tracks)
            for (const auto& message : track)
                if ((message.*isKind)())
                    events.push_back ({ message.getTimeStamp(), &message });

    stableSort (events, [] (const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
    return events;
}
} // namespace

TempoMap::TempoMap (const MidiTracks& midi) : timeFormat (midi.timeFormat)
{
    const double tickLength = 1.0 / (timeFormat & 0x7fff);
    start = { 0.0, 0.0, 0.5 * tickLength }; // 120 quarter notes a minute until a tempo says otherwise
    if (timeFormat < 0)
        return; // SMPTE time: ticks are fractions of a frame, no tempo applies

    const auto events = collectBreakpointEvents (midi);
    auto state = start;
    for (size_t i = 0; i < events.size();)
    {
        const double tick = events[i].tick;
        state.seconds += (tick - state.tick) * state.secondsPerTick;
        state.tick = tick;
        for (; i < events.size() && events[i].tick == tick; ++i) // the last tempo at a tick wins
            if (events[i].message->isTempoMetaEvent())
                state.secondsPerTick = tickLength * events[i].message->getTempoSecondsPerQuarterNote();
        breakpoints.push_back (state);
    }
}

double TempoMap::secondsAt (double tick, size_t& from) const noexcept
{
    if (timeFormat < 0)
        return tick / (-(timeFormat >> 8) * (timeFormat & 0xff));

    // The last breakpoint strictly before the tick: one at the tick itself adds nothing.
    from = static_cast<size_t> (
        std::partition_point (breakpoints.begin() + static_cast<std::ptrdiff_t> (std::min (from, breakpoints.size())),
                              breakpoints.end(), [tick] (const Breakpoint& b) { return b.tick < tick; })
        - breakpoints.begin());
    const auto& state = from == 0 ? start : breakpoints[from - 1];
    return state.seconds + (tick - state.tick) * state.secondsPerTick;
}

} // namespace vorzel::render
