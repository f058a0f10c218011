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
/** Delivers pending messages (async updates, timers) on the calling message thread for a while.
    Only where the time itself is under test: anything else waits with pumpUntil, pumpAndSettle or
    pumpTimerTicks, which hold however slowly a loaded machine runs. */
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

/** Makes sure every parameter update of the state has run and what it queued has been delivered,
    however late a loaded machine fires the poller's timer. State is any type with
    runPendingParameterUpdates(). What must be proved not to happen is checked after this. */
template <typename State>
void pumpAndSettle (State& state)
{
    for (int round = 0; round < 3; ++round)
    {
        drainMessages();
        state.runPendingParameterUpdates();
    }
    drainMessages();
}

/** Delivers messages until a timer of the given period, started now, has fired `ticks` times. JUCE
    serves its timers in the order they fall due, so every timer of that period started before has
    by then fired at least ticks - 1 times, however slowly the machine runs: the way to let a
    component's own timer act (or prove that it did nothing) without guessing a time. */
inline bool pumpTimerTicks (int intervalMilliseconds, int ticks, const std::string& whoseTimer)
{
    struct Probe : juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } probe;
    probe.startTimer (intervalMilliseconds);
    return pumpUntil ([&] { return probe.fired >= ticks; },
                      std::to_string (ticks) + " ticks of " + whoseTimer + "'s " + std::to_string (intervalMilliseconds) + " ms timer");
}
} // namespace orvane::test
