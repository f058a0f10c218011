#include "DisplayFixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace orvane::test
{
namespace
{
using DisplayConcurrencyTest = DisplayFixture;

/** A load thread rests after each piece of work for as long as the work took (at least
    minimumMs), so that on two loaded cores, slowed down further by a sanitizer, the load threads
    leave the message thread its share: an audio thread that never rested took the most of them. */
void restAsLongAsWorked (juce::int64 workStartTicks, int minimumMs)
{
    const auto worked = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - workStartTicks);
    juce::Thread::sleep (juce::jmax (minimumMs, (int) (worked * 1000.0)));
}

/** How far each thread has come. The user's rounds pace the load threads: each does its share of a
    round and then waits for the next, so that however the cores are shared, the load cannot run
    ahead and keep the display busy with more changes than a round of its message loop can show.
    Relaxed throughout: the pacing orders nothing that ThreadSanitizer could take for
    synchronisation between the threads it watches. */
struct Progress
{
    static constexpr auto relaxed = std::memory_order_relaxed;

    /** Before a load thread's next piece of work; false once the test is over. */
    bool mayGoOn (const std::atomic<int>& done, int perRound) const
    {
        while (running.load (relaxed) && done.load (relaxed) >= perRound * (rounds.load (relaxed) + 1))
            juce::Thread::sleep (1);
        return running.load (relaxed);
    }

    static void count (std::atomic<int>& done) { done.store (done.load (relaxed) + 1, relaxed); }
    static int of (const std::atomic<int>& done) { return done.load (relaxed); }

    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 }, blocks { 0 }, automations { 0 }, loads { 0 };
};

/** Audio with dynamic bands, host automation and state loads on their own threads, while the
    message loop runs the display's timer and paints, the band meters' timers, the parameter
    poller, the panels' asynchronous knob changes and the display's handling of finished loads,
    and the user, from the same loop, hovers, creates and deletes bands, types into the panels and
    closes and reopens the display. Run under ThreadSanitizer it must stay silent; here it
    must also end with the display showing what the engine holds. */
TEST_F (DisplayConcurrencyTest, AudioAutomationAndStateLoadsAgainstTheDisplay)
{
    for (int b = 0; b < 6; ++b)
    {
        useBand (b, 0.1f + 0.12f * (float) b, 0.7f);
        set (ids (b).thresholdID, 0.3f);
    }

    juce::MemoryBlock savedState;
    processor->getStateInformation (savedState);

    Progress progress;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto noise = pinkNoise (blockSize * 64, 3);
        for (int k = 0; progress.mayGoOn (progress.blocks, 8); ++k)
        {
            const auto started = juce::Time::getHighResolutionTicks();
            const auto* source = noise.data() + (k % 63) * blockSize;
            buffer.copyFrom (0, 0, source, blockSize);
            buffer.copyFrom (1, 0, source + blockSize / 2, blockSize);
            {
                const juce::ScopedLock sl (processor->getCallbackLock());
                if (processor->isSuspended())
                    buffer.clear();
                else
                    processor->processBlock (buffer, midi);
            }
            Progress::count (progress.blocks);
            restAsLongAsWorked (started, 1);
        }
    });

    std::thread automation ([&]
    {
        juce::Random r (11);
        while (progress.mayGoOn (progress.automations, 4))
        {
            const auto& id = ids (r.nextInt (8));
            for (auto* p : { &id.frequencyID, &id.gainID, &id.qID, &id.thresholdID, &id.typeID, &id.enabledID })
                param (*p).setValue (r.nextFloat());
            param (engine().gainRangeParameterID).setValue (r.nextFloat());
            Progress::count (progress.automations);
            juce::Thread::sleep (1);
        }
    });

    std::thread loader ([&]
    {
        while (progress.mayGoOn (progress.loads, 1))
        {
            const auto started = juce::Time::getHighResolutionTicks();
            processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
            Progress::count (progress.loads);
            restAsLongAsWorked (started, 15);
        }
    });

    // Until every kind has done its rounds: at least enough of the user's to create, delete, type,
    // close and reopen, and pictures the message loop drew while the load threads ran.
    constexpr int minimumRounds = 8, minimumBlocks = 48, minimumAutomations = 24, minimumLoads = 6, minimumPictures = 8;
    constexpr juce::uint32 deadlineMs = 4 * defaultWaitMilliseconds;
    const auto start = juce::Time::getMillisecondCounter();
    int pictures = 0;
    const auto enoughDone = [&]
    {
        return Progress::of (progress.rounds) >= minimumRounds && Progress::of (progress.blocks) >= minimumBlocks
            && Progress::of (progress.automations) >= minimumAutomations
            && Progress::of (progress.loads) >= minimumLoads && pictures >= minimumPictures;
    };

    // The user acts from the message loop, as input would arrive: a round on each tick of a timer
    // of its own. Under a sanitizer a paint outlasts the timer thread's re-post, and one dispatch
    // then delivers paint after paint for as long as something changes; the rounds, and with them
    // the load threads, go on within it, and the round that finds the work done or the deadline
    // passed ends the load, after which the display soon has nothing new to paint.
    struct RoundTimer : juce::Timer
    {
        void timerCallback() override { round(); }
        std::function<void()> round;
    } user;

    juce::Random r (5);
    bool finished = false, timedOut = false;
    const auto endLoad = [&]
    {
        user.stopTimer();
        progress.running.store (false, Progress::relaxed);
        finished = true;
    };
    int turn = 0, drawnBefore = display->getPictureDrawCount();
    user.round = [&]
    {
        pictures += display->getPictureDrawCount() - drawnBefore;
        progress.rounds.store (turn, Progress::relaxed);
        timedOut = juce::Time::getMillisecondCounter() - start > deadlineMs;
        if (enoughDone() || timedOut)
            return endLoad();

        move ({ 50.0f + 1000.0f * r.nextFloat(), 80.0f + 500.0f * r.nextFloat() });
        move (handleCentre (r.nextInt (6)));

        if (turn % 7 == 0)
            mouse.doubleClick (*display, { 60.0f + 1000.0f * r.nextFloat(), 90.0f + 450.0f * r.nextFloat() });
        if (turn % 11 == 0)
            display->deleteBand (6 + r.nextInt (10));
        if (turn % 3 == 1)
        {
            // Return in a panel's field moves its knob asynchronously.
            auto& panel = display->bands[r.nextInt (6)]->panel;
            auto& field = turn % 2 == 0 ? panel.gainField : panel.thresholdField;
            field.setText (juce::String (-r.nextInt (12)), false);
            field.onReturnKey();
        }
        if (turn % 40 == 5)
        {
            closeDisplay();
            openDisplay();
        }
        ++turn;
        drawnBefore = display->getPictureDrawCount();
    };
    user.startTimer (30);

    // Should the user's timer never come round, the loop still ends.
    if (! pumpUntil ([&] { return finished; }, "the user's rounds to end the load", (int) (2 * deadlineMs)))
    {
        timedOut = true;
        endLoad();
    }

    audio.join();
    automation.join();
    loader.join();

    EXPECT_FALSE (timedOut) << "Gave up after " << deadlineMs << " ms waiting for the threads' rounds: "
                            << progress.rounds.load() << " of the user (" << minimumRounds << " wanted), "
                            << pictures << " pictures drawn by the message loop (" << minimumPictures << "), "
                            << progress.blocks.load() << " audio blocks (" << minimumBlocks << "), "
                            << progress.automations.load() << " automation rounds (" << minimumAutomations << "), "
                            << progress.loads.load() << " state loads (" << minimumLoads << ")";

    // What the panels' fields queued is delivered before the last load, which the display then shows.
    pumpAndSettle (state());

    // Once everything has settled the display shows what the engine holds.
    processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
    pumpAndSettle (state());
    tick();
    for (int b = 0; b < 6; ++b)
    {
        // A gain-range change places handles on whole pixels.
        EXPECT_NEAR (handleCentre (b).y, display->gainToY (engine().bandGain[(size_t) b].load()), 1.0f) << b;
        EXPECT_NEAR (handleCentre (b).x, 1201.0f * (0.1f + 0.12f * (float) b), 0.05f) << b;
    }

    std::vector<float> reference ((size_t) display->getResponses().getNumPoints());
    engine().getMagnitudeResponse (reference.data(), (int) reference.size());
    for (size_t k = 0; k < reference.size(); k += 25)
        EXPECT_NEAR (display->getResponses().getSummedResponse()[k], reference[k], 0.01f) << k;
}
} // namespace
} // namespace orvane::test
