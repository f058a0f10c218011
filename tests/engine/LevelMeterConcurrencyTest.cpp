/*
 * Stress-tests LevelMeter with three threads at once: an audio thread pushing a fixed ±0.5 square
 * wave, a host thread resetting, and the test thread acting as the message thread by calling
 * timerCallback itself. The listener records how often it was called, whether each call came on
 * the test thread, and whether the levels stayed finite and within the signal's amplitudes.
 */
#include "LevelMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
struct ThreadCheckingListener : orvane::LevelMeter::Listener
{
    void meterLevelsChanged (float left, float right) override
    {
        ++calls;
        onMessageThread = onMessageThread && std::this_thread::get_id() == messageThread;
        // Left samples are ±0.5 and right ones half that, so a level outside 0..0.5 or 0..0.25
        // could not come from the signal.
        inRange = inRange && std::isfinite (left) && std::isfinite (right)
               && left >= 0.0f && left <= 0.5f && right >= 0.0f && right <= 0.25f;
    }

    void meterValuesChanged (float, float) override {}

    // Captured at construction, which happens on the test thread that plays the message thread.
    const std::thread::id messageThread = std::this_thread::get_id();
    int calls = 0;
    bool onMessageThread = true;
    bool inRange = true;
};

// The audio thread captures, the message thread ticks and a host thread resets, all at once.
TEST (LevelMeterConcurrency, CaptureTickAndResetRunTogether)
{
    orvane::LevelMeter meter;
    // With the timer stopped, the only ticks are the explicit calls in the loop below.
    meter.stopTimer();
    ThreadCheckingListener listener;
    meter.addListener (&listener);

    std::atomic<bool> audioDone { false }, hostDone { false };

    std::thread audio ([&]
    {
        float left[64], right[64];

        for (int i = 0; i < 64; ++i)
        {
            left[i] = (i % 2 == 0) ? 0.5f : -0.5f;
            right[i] = 0.5f * left[i];
        }

        for (int block = 0; block < 20000; ++block)
        {
            meter.pushSamples (left, right, 64);

            if (block % 16 == 0)
                std::this_thread::yield();
        }

        audioDone = true;
    });

    std::thread host ([&]
    {
        for (int i = 0; i < 300; ++i)
        {
            meter.reset();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        hostDone = true;
    });

    int ticks = 0;

    // Ticking goes on until both workers finish, and at least ten times in all.
    while (! (audioDone && hostDone) || ticks < 10)
    {
        meter.timerCallback();
        ++ticks;

        if (ticks % 8 == 0)
            meter.reset(); // also from the message thread itself

        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    audio.join();
    host.join();
    // A last tick after both threads have joined delivers whatever was captured after the loop's
    // final tick.
    meter.timerCallback();
    meter.removeListener (&listener);

    EXPECT_GT (listener.calls, 0);
    EXPECT_TRUE (listener.onMessageThread) << "listeners must only be called on the message thread";
    EXPECT_TRUE (listener.inRange);
}
} // namespace
