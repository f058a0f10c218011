/*
 * Tests how RynAudioParameter reports a change. Value callbacks run at once, inside setValue and
 * on its thread, with the real value clamped to the range. Listener objects are called only later,
 * when a ParameterUpdatePoller or runPendingUpdate delivers the pending update on the message
 * thread. A burst of setValue calls collapses into one listener call that carries the last value,
 * and adding a listener calls it once straight away. Most tests drive the poller by hand; the
 * cross-thread test pumps the message loop until the poller's own timer fires.
 */
#include "MessagePump.h"
#include "ParameterUpdatePoller.h"
#include "PluginState.h"
#include "RynAudioParameter.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace parameter_callback_test
{
using namespace orvane;

namespace
{
// Records the normalised value the parameter holds at each call, so tests can count the calls and
// see which value each update carried.
struct RecordingListener : RynAudioParameter::Listener
{
    void parameterValueChanged (RynAudioParameter* p) override { seen.push_back (p->getValue()); }
    std::vector<float> seen;
};

class ParameterCallbacks : public testing::Test
{
protected:
    // Range 0 to 200 with default 100, so the stored normalised default is 0.5 and a normalised v
    // maps to the real value 200 v; the last argument is the skew.
    RynAudioParameter parameter { "freq", "Freq", 100.0f, 0.0f, 200.0f, 0.0f, 1.0f };
    std::vector<float> received;

    // Registers the recording callback after any callbacks a test has added itself, so its place
    // in the call order is known.
    void attach()
    {
        parameter.addValueCallback ([this] (float v) { received.push_back (v); });
    }
};

TEST_F (ParameterCallbacks, RunInOrderWithTheRealValue)
{
    std::vector<int> order;
    parameter.addValueCallback ([&] (float) { order.push_back (1); });
    parameter.addValueCallback ([&] (float) { order.push_back (2); });
    attach();

    // Normalised 0.25 on the 0 to 200 range gives the real 50 that the callback must see. The
    // callbacks run synchronously inside setValue, in the order they were added.
    parameter.setValue (0.25f);
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
    ASSERT_EQ (received.size(), 1u);
    EXPECT_FLOAT_EQ (received[0], 50.0f);
}

TEST_F (ParameterCallbacks, SameValueAgainDoesNothing)
{
    attach();
    parameter.setValue (0.5f); // the default, already stored
    // Storing a value equal to the current one fires no callback and leaves no change in progress.
    EXPECT_TRUE (received.empty());
    EXPECT_FALSE (parameter.isChanging());
}

TEST_F (ParameterCallbacks, OutOfRangeValuesReachCallbacksClamped)
{
    attach();
    // 1.5 and -1 lie outside 0 to 1, and the callbacks receive them clamped to the range ends, 200
    // and 0.
    parameter.setValue (1.5f);
    parameter.setValue (-1.0f);
    EXPECT_EQ (received, (std::vector<float> { 200.0f, 0.0f }));
}

// A host's NaN or infinity, as a value or as a text, leaves the parameter as it was and reaches no
// callback: the engine never sees it.
TEST_F (ParameterCallbacks, ValuesThatAreNotNumbersAreRefused)
{
    attach();
    // This is the one accepted change. The final check expects exactly this single callback,
    // despite the seven refused inputs that follow it.
    parameter.setValue (0.25f);
    for (float bad : { std::nanf (""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        parameter.setValue (bad);
        EXPECT_EQ (parameter.getValue(), 0.25f) << bad;
    }
    // Text parsing refuses the same values, including a padded mixed-case spelling, and
    // getValueForText then answers with the current value 0.25.
    for (const char* text : { "nan", "inf", "-inf", " NaN " })
        EXPECT_EQ (parameter.getValueForText (text), 0.25f) << text;
    EXPECT_EQ (received.size(), 1u);
}

TEST (ParameterListeners, AddingCallsAtOnceEvenWhenAlreadyPresent)
{
    RynAudioParameter p { "x", "X", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    ParameterUpdatePoller poller;
    // The poller must hold the parameter before runPendingUpdates can deliver its listener
    // updates.
    poller.add (&p);
    RecordingListener l;
    p.addListener (&l);
    // Each addListener call notifies the listener at once, so two adds give two immediate calls.
    p.addListener (&l);
    EXPECT_EQ (l.seen.size(), 2u);

    // Flushes any update still pending before the record is cleared, so the next run holds only
    // the update from setValue (0.3f).
    poller.runPendingUpdates();
    l.seen.clear();
    p.setValue (0.3f);
    poller.runPendingUpdates();
    EXPECT_EQ (l.seen.size(), 1u) << "a listener added twice must be called once per update";
    p.removeListener (&l);
}

TEST (ParameterListeners, ABurstOfChangesGivesOneAsynchronousUpdate)
{
    RynAudioParameter p { "x", "X", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    ParameterUpdatePoller poller;
    poller.add (&p);
    RecordingListener a, b;
    p.addListener (&a);
    p.addListener (&b);
    // Drops the calls each listener got when it was added.
    a.seen.clear();
    b.seen.clear();

    int callbacks = 0;
    p.addValueCallback ([&] (float) { ++callbacks; });
    p.setValue (0.2f);
    p.setValue (0.7f);
    // Value callbacks fire once per setValue, so two sets give two calls, unlike the listeners
    // below.
    EXPECT_EQ (callbacks, 2);
    EXPECT_TRUE (a.seen.empty()) << "listeners hear of changes on the message thread, later";

    poller.runPendingUpdates();
    EXPECT_EQ (a.seen, (std::vector<float> { 0.7f }));
    EXPECT_EQ (b.seen, (std::vector<float> { 0.7f }));
    EXPECT_FALSE (p.isChanging());

    p.removeListener (&a);
    p.setValue (0.1f);
    poller.runPendingUpdates();
    // a was removed before the 0.1 update, so it keeps its one call while b gets a second.
    EXPECT_EQ (a.seen.size(), 1u);
    EXPECT_EQ (b.seen.size(), 2u);
    p.removeListener (&b);
}

TEST (ParameterListeners, ListenerMayRemoveItselfDuringTheCall)
{
    RynAudioParameter p { "x", "X", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    ParameterUpdatePoller poller;
    poller.add (&p);
    struct SelfRemoving : RynAudioParameter::Listener
    {
        RynAudioParameter* owner = nullptr;
        int calls = 0;
        void parameterValueChanged (RynAudioParameter*) override
        {
            // Ignores the call made when it is added, then removes itself from inside its second
            // call, which is the update for 0.4.
            if (++calls > 1)
                owner->removeListener (this);
        }
    } l;
    l.owner = &p;
    RecordingListener other;
    p.addListener (&other);
    p.addListener (&l);
    p.setValue (0.4f);
    poller.runPendingUpdates();
    p.setValue (0.6f);
    poller.runPendingUpdates();
    // Trace: adding gives other 1 call and l 1 call. The 0.4 update gives other 2 and l 2, and l
    // removes itself there. The 0.6 update reaches only other, giving it 3.
    EXPECT_EQ (l.calls, 2);
    EXPECT_EQ (other.seen.size(), 3u);
    p.removeListener (&other);
}

TEST (ParameterNotify, SetsFromARealValueAndTellsTheHost)
{
    struct HostSide : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        std::vector<float> values;
        int gestures = 0;
    } host;

    RynAudioParameter p { "x", "X", 0.0f, 0.0f, 10.0f, 0.0f, 1.0f };
    p.juce::AudioProcessorParameter::addListener (&host);
    // 2.5 on the 0 to 10 range stores the normalised 0.25. The host listener receives that value,
    // and no gesture is begun or ended around it.
    setParameterValueAndNotify (p, 2.5f);
    EXPECT_FLOAT_EQ (p.getValue(), 0.25f);
    EXPECT_EQ (host.values, (std::vector<float> { 0.25f }));
    EXPECT_EQ (host.gestures, 0);
    p.juce::AudioProcessorParameter::removeListener (&host);
}
} // namespace

TEST (ParameterUpdates, AValueFromAHostThreadReachesListenersOnTheMessageThreadOncePerBurst)
{
    auto processor = std::make_unique<TestProcessor>();
    auto& state = processor->pluginState;
    auto* p = new RynAudioParameter ("host", "Host", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    state.addParameter (p);

    struct ThreadRecorder : RynAudioParameter::Listener
    {
        void parameterValueChanged (RynAudioParameter* q) override
        {
            onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
            values.push_back (q->getValue());
        }
        std::vector<bool> onMessageThread;
        std::vector<float> values;
    } recorder;
    p->addListener (&recorder);
    // Drops the call made by addListener, so only updates caused by the host thread remain.
    recorder.onMessageThread.clear();
    recorder.values.clear();

    std::thread host ([p]
    {
        // Fifty sets ending at 50 / 100, the 0.5 that the single update must carry.
        for (int i = 1; i <= 50; ++i)
            p->setValue ((float) i / 100.0f);
    });
    host.join();

    EXPECT_TRUE (recorder.values.empty()) << "nothing runs on the host's thread but the value callbacks";
    EXPECT_TRUE (p->isUpdatePending());

    // The poller's own timer delivers it.
    orvane::test::pumpUntil ([&] { return ! recorder.values.empty(); }, "the poller's update");
    EXPECT_EQ (recorder.values, (std::vector<float> { 0.5f })) << "one update for the whole burst, with the last value";
    EXPECT_EQ (recorder.onMessageThread, (std::vector<bool> { true }));
    EXPECT_FALSE (p->isUpdatePending());

    // Lets the poller tick three more times with no new change, which must deliver nothing.
    orvane::test::pumpTimerTicks (ParameterUpdatePoller::intervalMs, 3, "the parameter poller");
    EXPECT_EQ (recorder.values.size(), 1u) << "no update without a change";
    p->removeListener (&recorder);
}

TEST (ParameterUpdates, SettingAValueQueuesNoMessage)
{
    // Posting a message from the audio thread locks the queue and may allocate; the update is polled.
    RynAudioParameter p { "x", "X", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    RecordingListener l;
    p.addListener (&l);
    l.seen.clear();
    // Drains the system queue first, so any message found after setValue must have come from it.
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}

    p.setValue (0.25f);
    EXPECT_FALSE (juce::dispatchNextMessageOnSystemQueue (true)) << "setValue posted a message";
    EXPECT_TRUE (l.seen.empty());
    // runPendingUpdate delivers the pending update itself and returns true, then returns false
    // once nothing is left.
    EXPECT_TRUE (p.runPendingUpdate());
    EXPECT_EQ (l.seen, (std::vector<float> { 0.25f }));
    EXPECT_FALSE (p.runPendingUpdate());
    p.removeListener (&l);
}
} // namespace parameter_callback_test
