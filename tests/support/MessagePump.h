#pragma once

#include <juce_events/juce_events.h>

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
} // namespace orvane::test
