#include "SharedPollerTick.h"

#include "ParameterUpdatePoller.h"

namespace orvane
{

SharedPollerTick& SharedPollerTick::instance()
{
    // Never destroyed: a host may exit with instances alive, and the message thread may then still
    // tick while the process's statics go. With no poller left the timer is stopped.
    static auto* tick = new SharedPollerTick();
    return *tick;
}

void SharedPollerTick::add (ParameterUpdatePoller& poller)
{
    auto& t = instance();
    const juce::ScopedLock sl (t.lock);
    t.pollers.addIfNotAlreadyThere (&poller);
    if (! t.isTimerRunning())
        t.startTimer (ParameterUpdatePoller::intervalMs);
}

void SharedPollerTick::remove (ParameterUpdatePoller& poller)
{
    auto& t = instance();
    const juce::ScopedLock sl (t.lock);
    t.pollers.removeFirstMatchingValue (&poller);
    if (t.pollers.isEmpty())
        t.stopTimer();
}

void SharedPollerTick::timerCallback()
{
    const juce::ScopedLock sl (lock);

    // By index: while a poller runs, others may come and go; one moved under the index waits for
    // the next tick.
    for (int i = 0; i < pollers.size(); ++i)
    {
        auto* poller = pollers.getUnchecked (i);
        if (! poller->hasPendingUpdates())
            continue;

        const juce::ScopedLock pollerLock (poller->getLock());
        const juce::ScopedUnlock registryFree (lock);
        poller->runPendingUpdates();
    }
}

} // namespace orvane
