/*
 * Checks a timer base that may be stopped from a thread other than the message thread. The first
 * test lets a host thread stop and free a ticker while its slow callback runs here on the message
 * thread, and checks that stopTimer waits for that tick to end and that no tick follows. The
 * second checks plain ticking at 100 Hz and silence after stop.
 */
#include "DetachableTimer.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
struct SlowTicker : orvane::DetachableTimer
{
    ~SlowTicker() override { stopTimer(); }

    void timerCallback() override
    {
        entered = true;
        // The sleep holds the tick open long enough for the host thread to call stopTimer while it
        // runs, so ticks is still 0 until this line.
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
        ++ticks;
    }

    std::atomic<bool> entered { false };
    std::atomic<int> ticks { 0 };
};

// A host thread stops and destroys the timer while its tick runs on the message thread (this one).
TEST (DetachableTimerConcurrency, StopOnAHostThreadWaitsForTheRunningTickAndNoTickFollows)
{
    auto ticker = std::make_unique<SlowTicker>();
    ticker->startTimer (1);
    std::atomic<int> ticksWhenStopped { -1 };
    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        // Waiting on entered makes the stop land inside a running tick rather than before the
        // first one.
        while (! ticker->entered.load())
            std::this_thread::yield();
        ticker->stopTimer();
        ticksWhenStopped = ticker->ticks.load();
        EXPECT_FALSE (ticker->isTimerRunning());
        ticker.reset();
        hostDone = true;
    });

    // The tick can only start inside a dispatch on this thread, so the loop keeps dispatching
    // until the host thread has stopped and freed the ticker.
    while (! hostDone.load())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    host.join();

    // The tick that was running had ended when stopTimer returned, and the ticker freed after it
    // gets no further tick.
    EXPECT_EQ (ticksWhenStopped.load(), 1);
    // Five 1 ms intervals give the freed ticker the chance to tick if it were still scheduled.
    orvane::test::pumpTimerTicks (1, 5, "the freed ticker");
}

struct CountingTicker : orvane::DetachableTimer
{
    ~CountingTicker() override { stopTimer(); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

TEST (DetachableTimerConcurrency, TicksOnTheMessageThreadUntilStopped)
{
    CountingTicker ticker;
    ticker.startTimerHz (100);
    EXPECT_TRUE (ticker.isTimerRunning());
    // startTimerHz (100) gives 1000 / 100 = 10 ms.
    EXPECT_EQ (ticker.getTimerInterval(), 10);

    orvane::test::pumpUntil ([&] { return ticker.ticks >= 5; }, "five ticks");
    EXPECT_GE (ticker.ticks, 5);

    ticker.stopTimer();
    const int atStop = ticker.ticks;
    orvane::test::pumpTimerTicks (ticker.getTimerInterval(), 6, "the stopped ticker");
    EXPECT_EQ (ticker.ticks, atStop);
}
} // namespace
