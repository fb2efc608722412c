#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace vorzel
{

/** The one clock behind every part of the editor that follows the processor on its own (the curves' playheads, the
    wavetable displays): each tick it asks every part to look and repaint what changed. It ticks 30 times a second
    while some part saw a change within the last second, and 10 times a second once all has been quiet that long, so a
    window left open with nothing sounding wakes the program seldom; the first change seen brings the fast pace back.
    All editors in a program share one clock (it lives while some part uses it), so several open windows wake the
    program no more often than one. Message thread only. */
class RefreshClock : private juce::Timer
{
public:
    static constexpr int activeIntervalMs = 33;
    static constexpr int quietIntervalMs = 100;
    /** Ticks without a change after which the clock slows down: a second at the fast pace. */
    static constexpr int quietTicks = 30;

    /** A part that follows the processor. */
    class Client
    {
    public:
        virtual ~Client() = default;
        /** Looks at what it shows and repaints what changed since the last look; true when something had. */
        virtual bool refresh() = 0;
    };

    /** Keeps a client on the program's shared clock for as long as it lives; the client's members may hold one. */
    class Subscription
    {
    public:
        explicit Subscription (Client& client);
        ~Subscription();

        RefreshClock& getClock() noexcept { return *clock; }

    private:
        juce::SharedResourcePointer<RefreshClock> clock;
        Client& client;

        JUCE_DECLARE_NON_COPYABLE (Subscription)
    };

    RefreshClock() = default;
    ~RefreshClock() override;

    void add (Client& client);
    void remove (Client& client);

    /** One round now, as the timer runs it: every client looks, and the pace follows what they saw. */
    void tick();
    /** The present pace in milliseconds between ticks; 0 while there is no client to tick for. */
    int getIntervalMs() const noexcept { return getTimerInterval(); }

private:
    void timerCallback() override { tick(); }
    void setPace (int intervalMs);

    std::vector<Client*> clients;
    int ticksWithoutChange = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RefreshClock)
};

} // namespace vorzel
