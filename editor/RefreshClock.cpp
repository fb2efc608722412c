#include "editor/RefreshClock.h"

#include <algorithm>

namespace vorzel
{

RefreshClock::Subscription::Subscription (Client& clientToTick) : client (clientToTick)
{
    clock->add (client);
}

RefreshClock::Subscription::~Subscription()
{
    clock->remove (client);
}

RefreshClock::~RefreshClock()
{
    stopTimer();
}

void RefreshClock::add (Client& client)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (std::find (clients.begin(), clients.end(), &client) == clients.end())
        clients.push_back (&client);
    // A new part starts at the fast pace, so what it shows is brought up to date at once.
    ticksWithoutChange = 0;
    setPace (activeIntervalMs);
}

void RefreshClock::remove (Client& client)
{
    JUCE_ASSERT_MESSAGE_THREAD
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
    if (clients.empty())
        stopTimer();
}

void RefreshClock::tick()
{
    JUCE_ASSERT_MESSAGE_THREAD
    bool changed = false;
    // By index: a client's repaint never adds or removes clients, but the list is read afresh each step all the same.
    for (size_t i = 0; i < clients.size(); ++i)
        changed = clients[i]->refresh() || changed;

    if (changed)
        ticksWithoutChange = 0;
    else if (ticksWithoutChange < quietTicks)
        ++ticksWithoutChange;

    if (! clients.empty())
        setPace (ticksWithoutChange >= quietTicks ? quietIntervalMs : activeIntervalMs);
}

void RefreshClock::setPace (int intervalMs)
{
    if (getTimerInterval() != intervalMs)
        startTimer (intervalMs);
}

} // namespace vorzel
