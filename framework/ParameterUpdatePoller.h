#pragma once

#include "RynAudioParameter.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace orvane
{

/** Runs the pending updates of a fixed set of parameters on the message thread.

    Hosts set parameters on the audio thread (VST3 and LV2 automation), where posting a message
    would lock the message queue, may allocate and writes to a socket. A parameter therefore only
    raises an atomic flag, and this timer collects the flags: any number of changes between two
    ticks give one update, as a posted update would. Most of the time nothing is pending, and a
    project may hold many instances: a parameter also raises the poller's own flag after its own,
    so an idle tick looks at one flag, not at every parameter, and the pollers of all instances
    share one tick (SharedPollerTick). */
class ParameterUpdatePoller
{
public:
    static constexpr int intervalMs = 10;

    ParameterUpdatePoller();
    ~ParameterUpdatePoller();

    /** While the owner is built, on whatever thread builds it: the message loop may already be
        ticking on another (LV2 on Linux). */
    void add (RynAudioParameter* parameter);

    /** Runs every pending update now, in the order the parameters were added. */
    void runPendingUpdates();

    /** Any thread. When it returns no update runs, nor will until the owner is gone, and the
        parameters no longer raise the poller's flag. */
    void stop();

    /** Any thread: whether a tick would find something to run. */
    bool hasPendingUpdates() const noexcept { return anyPending.load (std::memory_order_acquire); }

    /** Held by every pass over the parameters, and while the set of parameters changes. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    juce::CriticalSection lock;
    juce::Array<RynAudioParameter*> parameters;
    std::atomic<bool> anyPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterUpdatePoller)
};

} // namespace orvane
