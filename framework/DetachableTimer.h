#pragma once

#include <juce_events/juce_events.h>

namespace orvane
{

/** A timer, ticking on the message thread like juce::Timer, whose owner may be stopped and
    destroyed on any thread.

    JUCE runs a timer's callback without holding anything that stopTimer waits for, and picks the
    timer before it calls it; a juce::Timer stopped and deleted off the message thread can be
    called in the middle of its owner's destruction, or after it. Some plug-in formats do exactly
    that: LV2 on Linux builds and destroys the processor on a host thread while JUCE's message loop
    runs on a thread of its own. Here the callback runs under a lock that stopTimer takes, a stopped
    timer's late tick does nothing, and the JUCE timer is freed on the message thread, where its
    ticks run. The lock is the message thread's and the owner's, never the audio thread's. */
class DetachableTimer
{
public:
    DetachableTimer();

    /** Derived classes call stopTimer() first in their own destructors, so that no tick runs on
        their members while they go. */
    virtual ~DetachableTimer();

    /** Message thread. */
    virtual void timerCallback() = 0;

    void startTimer (int intervalMs);
    void startTimerHz (int timesPerSecond);

    /** Any thread. When it returns, no tick is running (unless the caller is that tick) and none
        will start until the timer is started again. */
    void stopTimer();

    bool isTimerRunning() const noexcept;
    int getTimerInterval() const noexcept;

protected:
    /** Held by every tick: what a tick reads and another thread changes can be guarded by it. */
    const juce::CriticalSection& getTickLock() const noexcept;

private:
    struct Ticker;
    Ticker* ticker;

    JUCE_DECLARE_NON_COPYABLE (DetachableTimer)
};

} // namespace orvane
