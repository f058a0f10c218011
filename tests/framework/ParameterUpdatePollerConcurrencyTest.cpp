#include "MessagePump.h"
#include "ParameterUpdatePoller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace orvane::test
{
namespace
{
struct CountingListener : RynAudioParameter::Listener
{
    void parameterValueChanged (RynAudioParameter*) override
    {
        entered = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (delay));
        ++calls;
    }

    int delay = 0;
    std::atomic<bool> entered { false };
    std::atomic<int> calls { 0 };
};

/** A parameter with a listener and its own poller, as one instance holds them. */
struct Instance
{
    explicit Instance (int listenerDelayMs = 0)
    {
        poller = std::make_unique<ParameterUpdatePoller>();
        poller->add (&parameter);
        poller->runPendingUpdates();
        // Adding calls the listener at once.
        parameter.addListener (&listener);
        listener.delay = listenerDelayMs;
        listener.entered = false;
        listener.calls = 0;
    }

    ~Instance()
    {
        poller.reset();
        parameter.removeListener (&listener);
    }

    RynAudioParameter parameter { "x", "X", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    CountingListener listener;
    std::unique_ptr<ParameterUpdatePoller> poller;
};

// A host thread stops and destroys an instance while the shared tick runs that instance's update on
// the message thread (this one), as LV2 hosts on Linux do.
TEST (ParameterUpdatePollerConcurrency, StopOnAHostThreadWaitsForItsRunningUpdateAndNoneFollows)
{
    Instance other;
    auto slow = std::make_unique<Instance> (60);
    slow->parameter.setValue (0.5f);
    std::atomic<int> callsWhenStopped { -1 };
    std::atomic<bool> stopped { false }, mayDestroy { false }, hostDone { false };

    std::thread host ([&]
    {
        while (! slow->listener.entered.load())
            std::this_thread::yield();
        slow->poller->stop();
        callsWhenStopped = slow->listener.calls.load();
        // A change after the stop, which no tick may run.
        slow->parameter.setValue (0.7f);
        stopped = true;
        while (! mayDestroy.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        slow.reset();
        hostDone = true;
    });

    // Until the host thread lets it go, the stopped instance lives on with its change pending. The
    // ticks that run the other instance's updates would run it too, were it still ticked.
    const bool stoppedInTime = pumpUntil ([&] { return stopped.load(); }, "the host thread to stop the slow instance");
    if (stoppedInTime)
    {
        other.parameter.setValue (0.3f);
        pumpUntil ([&] { return other.listener.calls.load() == 1; }, "the remaining instance's update");
        pumpTimerTicks (ParameterUpdatePoller::intervalMs, 3, "the shared poller tick");
        EXPECT_EQ (slow->listener.calls.load(), 1) << "an update ran after stop returned";
    }

    mayDestroy = true;
    const bool finished = pumpUntil ([&] { return hostDone.load(); },
                                     "the host thread to destroy the slow instance");
    host.join();
    ASSERT_TRUE (stoppedInTime && finished);
    EXPECT_EQ (callsWhenStopped.load(), 1) << "stop returned before the running update ended";

    // The tick goes on for the instance that stays.
    other.parameter.setValue (0.4f);
    pumpUntil ([&] { return other.listener.calls.load() == 2; }, "the remaining instance's update after the other has gone");
}

// Instances come and go on several host threads while the tick runs the updates of the others.
TEST (ParameterUpdatePollerConcurrency, InstancesComeAndGoOnHostThreadsWhileTheTickRuns)
{
    Instance staying;
    std::atomic<int> threadsDone { 0 };
    std::atomic<bool> allDone { false };
    constexpr int numThreads = 4;

    std::vector<std::thread> hosts;
    for (int t = 0; t < numThreads; ++t)
        hosts.emplace_back ([&]
        {
            for (int round = 0; round < 40; ++round)
            {
                Instance passing;
                passing.parameter.setValue (0.25f);
                std::this_thread::sleep_for (std::chrono::milliseconds (round % 3));
            }
            if (++threadsDone == numThreads)
                allDone = true;
        });

    for (int i = 0; ! allDone.load(); ++i)
    {
        staying.parameter.setValue ((float) (i % 100) / 100.0f);
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    }
    for (auto& h : hosts)
        h.join();

    const int before = staying.listener.calls.load();
    staying.parameter.setValue (0.99f);
    pumpUntil ([&] { return staying.listener.calls.load() > before; },
               "the staying instance's update after the others have gone");
}
} // namespace
} // namespace orvane::test
