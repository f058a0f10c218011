/*
 * Tests a stereo level meter that gathers pushed samples into blocks of 256, hands a finished
 * block to its timer tick, and reports the block's level to listeners. The fixture registers a
 * recording listener and then stops the timer, so each test drives the meter by calling
 * timerCallback itself. pushSine feeds a four-step pattern whose peak is exactly the amplitude on
 * the left and half of it on the right. A block is handed over only when the sample after it
 * arrives, and only one block can wait for a tick. Peak levels rise at once and decay per tick,
 * RMS mode sends raw values, and reset behaves differently on the test thread and on another
 * thread.
 */
#include "LevelMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// One recorded listener callback: which of the two callbacks fired, and its left and right
// arguments.
struct MeterCall
{
    enum Kind { levels, values } kind;
    float left, right;
};

struct RecordingListener : orvane::LevelMeter::Listener
{
    // Peak-mode levels arrive here; the RMS test expects its values through meterValuesChanged
    // instead.
    void meterLevelsChanged (float left, float right) override { calls.push_back ({ MeterCall::levels, left, right }); }
    void meterValuesChanged (float left, float right) override { calls.push_back ({ MeterCall::values, left, right }); }

    // Hands back every call recorded so far and leaves the list empty, so each check sees only the
    // calls since the last take.
    std::vector<MeterCall> takeCalls() { return std::exchange (calls, {}); }

    std::vector<MeterCall> calls;
};

// Equal to the expected release coefficient for 60 ticks per second and a 10 ms release in
// LevelSmootherTest. One tick that reads a block of silence multiplies the shown peak by this
// factor.
constexpr float meterRelease = 0.18897878f;

class LevelMeterTest : public testing::Test
{
protected:
    LevelMeterTest()
    {
        // The tests tick the meter themselves, one tick at a time.
        meter.addListener (&listener);
        // addListener starts the timer (see the first test), so it has to be stopped after the
        // listener is added.
        meter.stopTimer();
    }
    // The destructor body runs before any member is destroyed, so the meter drops the listener
    // while both objects still exist.
    ~LevelMeterTest() override { meter.removeListener (&listener); }

    // |x| of 0.5 cos (pi k / 2) peaks at exactly 0.5 in every block of 256 samples.
    void pushSine (float amplitude, int numSamples, int chunk = 64)
    {
        // Samples go in chunks of 64 by default, and the last chunk is shorter. For example, 257
        // samples go in as 64, 64, 64, 64 and 1.
        for (int done = 0; done < numSamples; done += chunk)
        {
            const auto n = std::min (chunk, numSamples - done);
            std::vector<float> left ((size_t) n), right ((size_t) n);

            for (int i = 0; i < n; ++i)
            {
                // k counts from the start of this call, so the pattern restarts at each call. Its
                // steps are amplitude, 0, −amplitude, 0, which gives a peak of amplitude and an
                // RMS of amplitude/√2 over whole periods.
                const auto k = done + i;
                left[(size_t) i] = (k % 4 == 0) ? amplitude : (k % 4 == 2 ? -amplitude : 0.0f);
                // The right channel is always half the left, so every expected right value is half
                // the left one.
                right[(size_t) i] = 0.5f * left[(size_t) i];
            }

            meter.pushSamples (left.data(), right.data(), n);
        }
    }

    // Uses the same chunking as pushSine, with every sample zero.
    void pushSilence (int numSamples) { pushSine (0.0f, numSamples); }

    orvane::LevelMeter meter;
    RecordingListener listener;
};

// Builds its own meter, because the fixture's constructor stops the timer.
TEST (LevelMeter, TicksAt60HzOnlyWhileSomethingListens)
{
    orvane::LevelMeter meter;
    EXPECT_FALSE (meter.isTimerRunning());

    RecordingListener first, second;
    meter.addListener (&first);
    EXPECT_TRUE (meter.isTimerRunning());
    // With integer division, 1000 / 60 gives an interval of 16 ms.
    EXPECT_EQ (meter.getTimerInterval(), 1000 / 60);

    meter.addListener (&second);
    meter.removeListener (&first);
    // The timer keeps running as long as one listener remains.
    EXPECT_TRUE (meter.isTimerRunning());

    meter.removeListener (&second);
    EXPECT_FALSE (meter.isTimerRunning());
}

TEST_F (LevelMeterTest, AListenerArrivingLaterHearsTheCurrentLevelNotWhatPlayedWhileNobodyListened)
{
    // The 256 sine samples fill a block, and the first silent sample hands it over. The tick then
    // reports the 0.5 peak.
    pushSine (0.5f, 256);
    pushSilence (256);
    meter.timerCallback(); // the smoothers now hold 0.5

    // Removing the only listener stops the timer, so nothing reads the blocks pushed below.
    meter.removeListener (&listener);
    pushSine (0.9f, 600); // a loud block handed over while nobody ticks
    pushSine (0.1f, 600);

    meter.addListener (&listener);
    // Re-adding the listener starts the timer again, so it is stopped once more. Then the calls
    // made on re-adding are dropped.
    meter.stopTimer();
    listener.takeCalls();

    meter.timerCallback(); // the loud block is gone, the next one is not finished yet
    EXPECT_TRUE (listener.takeCalls().empty());

    pushSine (0.1f, 300);
    meter.timerCallback();
    const auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    // The reported block holds only 0.1 samples, so no trace of the 0.9 block reaches the newly
    // added listener.
    EXPECT_FLOAT_EQ (calls[0].left, 0.1f);
    EXPECT_FLOAT_EQ (calls[0].right, 0.05f);
}

TEST_F (LevelMeterTest, SteadySineShowsItsPeakOnTheFirstTickAndThenDecaysPerTick)
{
    pushSine (0.5f, 256);
    pushSilence (256); // the first of these hands the sine block over
    meter.timerCallback();

    auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].kind, MeterCall::levels);
    // The rise from zero is taken at once, so the first tick shows the block's peak unchanged.
    EXPECT_FLOAT_EQ (calls[0].left, 0.5f);
    EXPECT_FLOAT_EQ (calls[0].right, 0.25f);

    // Each further tick with a ready block of silence keeps 18.9 % of the level.
    const float expectedLeft[] = { 0.5f * meterRelease, 0.5f * meterRelease * meterRelease };

    for (auto expected : expectedLeft)
    {
        // The first of these samples hands over the previous block of silence, and the new block
        // stays unfinished.
        pushSilence (256);
        meter.timerCallback();
        calls = listener.takeCalls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_FLOAT_EQ (calls[0].left, expected);
        EXPECT_FLOAT_EQ (calls[0].right, 0.5f * expected);
    }

    // Worked figures: 0.5 × 0.18897878 ≈ 0.0945, and a second tick gives ≈ 0.0179.
    EXPECT_NEAR (expectedLeft[0], 0.0945f, 1.0e-4f);
    EXPECT_NEAR (expectedLeft[1], 0.0179f, 1.0e-4f);
}

TEST_F (LevelMeterTest, TicksWithoutAReadyBlockSendNothing)
{
    meter.timerCallback();
    EXPECT_TRUE (listener.takeCalls().empty());

    // 257 samples are one full block plus the one sample that hands it over.
    pushSine (0.5f, 257);
    meter.timerCallback();
    EXPECT_EQ (listener.takeCalls().size(), 1u);

    meter.timerCallback(); // the block was consumed
    EXPECT_TRUE (listener.takeCalls().empty());
}

TEST_F (LevelMeterTest, FirstBlockIsHandedOverOnThe257thSample)
{
    pushSine (0.5f, 4 * 64);
    meter.timerCallback();
    EXPECT_TRUE (listener.takeCalls().empty()) << "256 samples fill the block but do not hand it over";

    // The first sample of this chunk hands over the full block.
    pushSine (0.5f, 64);
    meter.timerCallback();
    EXPECT_EQ (listener.takeCalls().size(), 1u);
}

TEST_F (LevelMeterTest, OnlyTheFirstBlockFinishedAfterATickWaits)
{
    pushSine (0.5f, 256);
    pushSine (0.25f, 256);  // hands over the 0.5 block
    pushSilence (256 + 1);  // the 0.25 block finds one waiting and is dropped

    meter.timerCallback();
    auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_FLOAT_EQ (calls[0].left, 0.5f);

    // Blocks that found the slot taken were not queued, so a second tick has nothing to read.
    meter.timerCallback();
    EXPECT_TRUE (listener.takeCalls().empty());
}

TEST_F (LevelMeterTest, ListenersAreCalledLastAddedFirstAndOnlyOnce)
{
    std::vector<int> order;

    struct OrderListener : orvane::LevelMeter::Listener
    {
        OrderListener (std::vector<int>& o, int i) : order (o), id (i) {}
        void meterLevelsChanged (float, float) override { order.push_back (id); }
        void meterValuesChanged (float, float) override {}
        std::vector<int>& order;
        int id;
    };

    OrderListener second (order, 2), third (order, 3);
    meter.addListener (&second);
    meter.addListener (&third);
    // Adding second again changes nothing. The order below lists each listener once, with the last
    // distinct one added called first.
    meter.addListener (&second);

    // On the message thread, reset calls the listeners at once with zero.
    meter.reset();
    EXPECT_EQ (order, (std::vector<int> { 3, 2 }));
    EXPECT_EQ (listener.takeCalls().size(), 1u);

    // second and third are locals that die before the fixture's meter, so they are removed here.
    meter.removeListener (&second);
    meter.removeListener (&third);
}

TEST_F (LevelMeterTest, RmsModeSendsTheUnsmoothedBlockRms)
{
    // With peak mode off and RMS mode on, the tick calls meterValuesChanged with the raw block
    // RMS.
    meter.peakMode = false;
    meter.rmsMode = true;
    pushSine (0.5f, 257);
    meter.timerCallback();

    const auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].kind, MeterCall::values);
    // The RMS of 0.5, 0, −0.5, 0 over 256 samples is 0.5/√2 ≈ 0.354, and the right channel gives
    // half of that.
    EXPECT_FLOAT_EQ (calls[0].left, 0.5f / std::sqrt (2.0f));
    EXPECT_FLOAT_EQ (calls[0].right, 0.25f / std::sqrt (2.0f));
}

TEST_F (LevelMeterTest, ResetOnTheMessageThreadSendsZeroAtOnceAndKeepsTheSmoothers)
{
    pushSine (0.5f, 257);
    meter.timerCallback();
    listener.takeCalls();

    meter.reset();
    auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].left, 0.0f);
    EXPECT_EQ (calls[0].right, 0.0f);

    // The next ready block continues from the old states.
    pushSilence (257);
    meter.timerCallback();
    calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    // The smoother still holds 0.5, so a silent block shows 0.5 × release rather than 0.
    EXPECT_FLOAT_EQ (calls[0].left, 0.5f * meterRelease);
}

TEST_F (LevelMeterTest, ResetDiscardsThePartlyCapturedBlock)
{
    // 200 samples stay short of a full block, so this capture is still partly filled when reset
    // comes.
    pushSine (0.5f, 200);
    meter.reset();
    listener.takeCalls();

    pushSilence (257);
    meter.timerCallback();
    const auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].left, 0.0f) << "samples captured before the reset must not be reported";
}

TEST_F (LevelMeterTest, ABlockWaitingAtResetReadsAsSilence)
{
    // The block is waiting in the slot when reset comes.
    pushSine (0.5f, 257);
    meter.reset();
    listener.takeCalls();

    meter.timerCallback();
    const auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].left, 0.0f);
    EXPECT_EQ (calls[0].right, 0.0f);
}

TEST_F (LevelMeterTest, ResetFromAnotherThreadReachesListenersOnTheNextTick)
{
    pushSine (0.5f, 257);
    meter.timerCallback();
    listener.takeCalls();
    pushSine (0.5f, 100);

    // reset runs on a thread other than the test's own, so the zero level must wait for the next
    // tick.
    std::thread host ([this] { meter.reset(); });
    host.join();
    // Reading calls directly is sound here, because join orders the other thread's writes before
    // this read.
    EXPECT_TRUE (listener.calls.empty()) << "listeners must not be called on the resetting thread";

    meter.timerCallback();
    auto calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].left, 0.0f);

    // The audio thread drops its capture at its next call: 100 samples of sine do not show.
    pushSilence (257);
    meter.timerCallback();
    calls = listener.takeCalls();
    ASSERT_EQ (calls.size(), 1u);
    // As on the message thread, the smoother state of 0.5 survives the reset.
    EXPECT_FLOAT_EQ (calls[0].left, 0.5f * meterRelease);
}
} // namespace
