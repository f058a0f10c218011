#pragma once

#include <juce_events/juce_events.h>

namespace orvane
{

class ParameterUpdatePoller;

/** The one message-thread tick that runs the parameter pollers of every instance in the process.

    A project holds many instances, each with a poller that has nothing pending nearly all the
    time: one timer for all of them costs a look at one flag per instance and tick, where a timer
    each cost the message loop's timer dispatch per instance and tick.

    Pollers come and go on any thread (LV2 on Linux builds and destroys the processor on a host
    thread while the message loop runs on its own). The tick walks the registry under its lock and
    runs a poller under the poller's own lock, taken before the registry's is let go: a poller that
    has left the registry and then taken its own lock is never ticked again. The registry's lock is
    not held while a poller runs its updates, so an instance going away on another thread waits only
    for a tick of its own. The timer runs only while a poller is registered. */
class SharedPollerTick : private juce::Timer
{
public:
    /** Any thread. */
    static void add (ParameterUpdatePoller& poller);

    /** Any thread. When it returns, the tick no longer picks the poller; one already running it
        holds the poller's lock. */
    static void remove (ParameterUpdatePoller& poller);

private:
    SharedPollerTick() = default;
    static SharedPollerTick& instance();

    void timerCallback() override;

    juce::CriticalSection lock;
    juce::Array<ParameterUpdatePoller*> pollers;
};

} // namespace orvane
