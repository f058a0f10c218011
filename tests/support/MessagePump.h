#pragma once

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <string>

namespace juce
{
// JUCE's own per-message dispatch (defined in juce_events for every platform). Tests pump the queue
// with it because the product is built without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvane::test
{
/** Delivers pending messages (async updates, timers) on the calling message thread for a while. */
inline void pumpMessages (int milliseconds = 20)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Delivers what is queued now, without waiting; bounded, since timers keep queueing. */
inline void drainMessages (int maximum = 1000)
{
    for (int i = 0; i < maximum && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

/** How long a test waits for something before it calls it a failure: long enough for two loaded
    cores under a sanitizer, where a 10 ms timer may fire a second late. */
constexpr int defaultWaitMilliseconds = 20000;

/** Delivers messages until condition() holds, or fails the running test naming what it waited for
    once the deadline has passed. Returns whether the condition came true, so that a caller can stop
    with ASSERT_TRUE (pumpUntil (...)) where going on would only repeat the failure. */
template <typename Condition>
bool pumpUntil (Condition&& condition, const std::string& whatItWaitsFor,
                int timeoutMilliseconds = defaultWaitMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMilliseconds)
            break;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    if (condition())
        return true;
    ADD_FAILURE() << "Gave up after " << timeoutMilliseconds << " ms waiting for " << whatItWaitsFor;
    return false;
}

/** Pumps for a while, then makes sure every parameter update of the state has run and what it
    queued has been delivered, however late a loaded machine fires the timers. State is any type
    with runPendingParameterUpdates(). */
template <typename State>
void pumpAndSettle (State& state, int milliseconds = 20)
{
    pumpMessages (milliseconds);
    for (int round = 0; round < 3; ++round)
    {
        state.runPendingParameterUpdates();
        drainMessages();
    }
}
} // namespace orvane::test
