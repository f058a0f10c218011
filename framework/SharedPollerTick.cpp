#include "SharedPollerTick.h"

#include "ParameterUpdatePoller.h"

#include <optional>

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
    // By index: while a poller runs, others may come and go; one moved under the index waits for
    // the next tick. The locks are always taken registry first, then poller, and the registry's is
    // taken again only once the poller's is let go.
    for (int next = 0;;)
    {
        std::optional<juce::ScopedLock> pollerLock;
        ParameterUpdatePoller* poller = nullptr;
        {
            const juce::ScopedLock sl (lock);
            while (next < pollers.size() && poller == nullptr)
            {
                auto* candidate = pollers.getUnchecked (next++);
                if (candidate->hasPendingUpdates())
                    poller = candidate;
            }

            if (poller == nullptr)
                return;

            pollerLock.emplace (poller->getLock());
        }

        poller->runPendingUpdates();
    }
}

} // namespace orvane
