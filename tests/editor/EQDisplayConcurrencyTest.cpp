#include "DisplayFixture.h"

#include <atomic>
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

/** Audio with dynamic bands, host automation and state loads on their own threads, while the
    message thread ticks, paints, hovers, creates and deletes bands, and the display is closed and
    opened again. Run under ThreadSanitizer it must stay silent; here it must also end with the
    display showing what the engine holds. */
TEST_F (DisplayConcurrencyTest, AudioAutomationAndStateLoadsAgainstTheDisplay)
{
    for (int b = 0; b < 6; ++b)
    {
        useBand (b, 0.1f + 0.12f * (float) b, 0.7f);
        set (ids (b).thresholdID, 0.3f);
    }

    juce::MemoryBlock savedState;
    processor->getStateInformation (savedState);

    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto noise = pinkNoise (blockSize * 64, 3);
        for (int k = 0; running; ++k)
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
            restAsLongAsWorked (started, 1);
        }
    });

    std::thread automation ([&]
    {
        juce::Random r (11);
        while (running)
        {
            const auto& id = ids (r.nextInt (8));
            for (auto* p : { &id.frequencyID, &id.gainID, &id.qID, &id.thresholdID, &id.typeID, &id.enabledID })
                param (*p).setValue (r.nextFloat());
            param (engine().gainRangeParameterID).setValue (r.nextFloat());
            juce::Thread::sleep (1);
        }
    });

    std::thread loader ([&]
    {
        while (running)
        {
            const auto started = juce::Time::getHighResolutionTicks();
            processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
            restAsLongAsWorked (started, 15);
        }
    });

    juce::Random r (5);
    // A while, and on a slow machine at least enough rounds to create, delete, close and reopen
    // once each.
    const auto end = juce::Time::getMillisecondCounter() + 2500;
    for (int k = 0; k < 8 || juce::Time::getMillisecondCounter() < end; ++k)
    {
        tick();
        display->createComponentSnapshot ({ 0, 61, 1123, 570 });
        move ({ 50.0f + 1000.0f * r.nextFloat(), 80.0f + 500.0f * r.nextFloat() });
        move (handleCentre (r.nextInt (6)));

        if (k % 7 == 0)
            mouse.doubleClick (*display, { 60.0f + 1000.0f * r.nextFloat(), 90.0f + 450.0f * r.nextFloat() });
        if (k % 11 == 0)
            display->deleteBand (6 + r.nextInt (10));
        if (k % 40 == 5)
        {
            closeDisplay();
            openDisplay();
        }

        // What the message loop runs for the display, called here rather than pumped: one dispatch
        // delivers every message queued meanwhile, and while the load threads run, a paint under a
        // sanitizer outlasts the timer thread's 300 ms re-post, so a pump could go on for minutes.
        state().runPendingParameterUpdates();
        display->stateLoadFinished();
    }

    running = false;
    audio.join();
    automation.join();
    loader.join();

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
