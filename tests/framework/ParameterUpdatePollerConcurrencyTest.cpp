#include "MessagePump.h"
#include "ParameterUpdatePoller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using orvane::ParameterUpdatePoller;
using orvane::RynAudioParameter;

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

// A host thread destroys an instance while the shared tick runs that instance's update on the
// message thread (this one), as LV2 hosts on Linux do.
TEST (ParameterUpdatePollerConcurrency, StopOnAHostThreadWaitsForItsRunningUpdateAndNoneFollows)
{
    Instance other;
    auto slow = std::make_unique<Instance> (60);
    slow->parameter.setValue (0.5f);
    std::atomic<int> callsWhenStopped { -1 };
    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        while (! slow->listener.entered.load())
            std::this_thread::yield();
        slow->poller->stop();
        callsWhenStopped = slow->listener.calls.load();
        slow->parameter.setValue (0.7f);
        slow.reset();
        hostDone = true;
    });

    const bool finished = orvane::test::pumpUntil ([&] { return hostDone.load(); },
                                                    "the host thread to destroy the slow instance");
    host.join();
    ASSERT_TRUE (finished);
    EXPECT_EQ (callsWhenStopped.load(), 1) << "stop returned before the running update ended";

    // The tick goes on for the instance that stays.
    other.parameter.setValue (0.3f);
    orvane::test::pumpUntil ([&] { return other.listener.calls.load() == 1; }, "the remaining instance's update");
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
    orvane::test::pumpUntil ([&] { return staying.listener.calls.load() > before; },
                             "the staying instance's update after the others have gone");
}
} // namespace
