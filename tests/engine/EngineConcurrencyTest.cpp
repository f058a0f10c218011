#include "MessagePump.h"
#include "MultiEQ.h"
#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** The audio thread as a host wrapper runs it: the callback lock around each block, silence while
    suspended. Two automation threads and the display move every kind of setting meanwhile. */
TEST (EngineConcurrency, AutomationFromTwoThreadsWhileAudioRuns)
{
    auto p = std::make_unique<OrvaneEqAudioProcessor>();
    p->setRateAndBufferSizeDetails (48000.0, 256);
    p->prepareToPlay (48000.0, 256);
    for (int band = 1; band <= 16; ++band)
        p->pluginState.findParameter ("EQ-used" + juce::String (band))->setValue (1.0f);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };
    std::atomic<float> largest { 0.0f };

    std::thread audio ([&]
    {
        const auto noise = orvane::test::pinkNoise (256, 1);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, noise.data(), 256);
            {
                const juce::ScopedLock sl (p->getCallbackLock());
                if (! p->isSuspended())
                    p->processBlock (buffer, midi);
            }
            ++blocks;

            for (int c = 0; c < 2; ++c)
            {
                const auto* data = buffer.getReadPointer (c);
                for (int i = 0; i < 256; ++i)
                {
                    if (! std::isfinite (data[i]))
                        allFinite = false;
                    else if (std::abs (data[i]) > largest.load())
                        largest = std::abs (data[i]);
                }
            }
        }
    });

    // Each automation thread goes on until the audio thread has run whole blocks within its run:
    // however the threads are scheduled, the audio has then met the automation.
    constexpr int blocksWithin = 3;
    std::atomic<int> automationRunning { 2 };
    std::atomic<int> blocksMissed { 0 };
    auto automate = [&] (int seed, const juce::StringArray& suffixes)
    {
        const int blocksAtStart = blocks.load();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) orvane::test::defaultWaitMilliseconds;
        juce::Random r (seed);
        for (int i = 0; i < 3000 || blocks.load() < blocksAtStart + blocksWithin + 1; ++i)
        {
            const auto id = "EQ" + suffixes[r.nextInt (suffixes.size())] + juce::String (1 + r.nextInt (16));
            p->pluginState.findParameter (id)->setValue (r.nextFloat());
            if (i >= 3000 && juce::Time::getMillisecondCounter() > deadline)
            {
                blocksMissed = juce::jmax (1, blocksAtStart + blocksWithin + 1 - blocks.load());
                break;
            }
        }
        --automationRunning;
    };

    std::thread first ([&] { automate (1, { "-gain", "-thresh", "-freq", "-Bandwidth", "-ratio" }); });
    // Expansion stays off: expanding bands in series boost one another without a bound of the
    // gain range (each up to the 150 dB every gain is held to), which would leave the level
    // below nothing but the float range. Bands go into and out of use instead.
    std::thread second ([&] { automate (2, { "-filterType", "-filterSteep", "-used", "-enabled", "-gain" }); });

    // The message thread draws for as long as the automation runs.
    std::vector<float> response (512);
    for (int drawn = 0; drawn < 200 || automationRunning.load() > 0; ++drawn)
    {
        p->multiEQ.getMagnitudeResponse (response.data(), 512);
        juce::Thread::sleep (1);
    }

    first.join();
    second.join();
    running = false;
    audio.join();

    EXPECT_EQ (blocksMissed.load(), 0)
        << "the audio thread processed too few blocks while an automation thread ran, within "
        << orvane::test::defaultWaitMilliseconds << " ms";
    EXPECT_EQ (p->getSuspensionDepth(), 0);
    EXPECT_FALSE (p->isSuspended());

    // Pink noise of peak below 1 through sixteen compressing bands, none above the widest gain range
    // (36 dB), plus room for a cut's or a crossfade's overshoot: anything above is a filter gone
    // unstable.
    EXPECT_TRUE (allFinite.load());
    EXPECT_LT (largest.load(), std::pow (10.0f, (16.0f * 36.0f + 12.0f) / 20.0f));

    // A band glides or crossfades for a while after its last change, and a far jump that came while
    // it already faded out three sounds waited for the first of them to end. Timing decides where
    // each landed, so every one is let through, within a bound, before the comparison: a change
    // held back must never be lost.
    {
        const auto noise = orvane::test::pinkNoise (256, 3);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int blocksAfter = 0;
        for (; ! p->multiEQ.isSettled() && blocksAfter < 2000; ++blocksAfter)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, noise.data(), 256);
            p->processBlock (buffer, midi);
        }
        ASSERT_TRUE (p->multiEQ.isSettled()) << "changes were still held back after " << blocksAfter << " blocks";
        RecordProperty ("blocks_until_settled", blocksAfter);
    }

    // Whatever order the two threads' writes landed in, every band ends on the settings its
    // parameters hold now: those of an instance given only the final values.
    auto fresh = std::make_unique<OrvaneEqAudioProcessor>();
    fresh->setRateAndBufferSizeDetails (48000.0, 256);
    fresh->prepareToPlay (48000.0, 256);
    const auto& params = p->getParameters();
    for (int i = 0; i < params.size(); ++i)
        fresh->getParameters()[i]->setValue (params[i]->getValue());

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (auto* processor : { p.get(), fresh.get() })
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    auto& ran = p->multiEQ;
    auto& expected = fresh->multiEQ;
    for (size_t b = 0; b < (size_t) MultiEQ::numBands; ++b)
    {
        SCOPED_TRACE ("band " + std::to_string (b + 1));
        EXPECT_EQ (ran.bandInUse[b].load(), expected.bandInUse[b].load());
        EXPECT_EQ (ran.bandEnabled[b].load(), expected.bandEnabled[b].load());
        EXPECT_EQ (ran.bandExpand[b].load(), expected.bandExpand[b].load());
        EXPECT_EQ (ran.audioFilters[b].type, expected.audioFilters[b].type);
        EXPECT_EQ (ran.audioFilters[b].frequency, expected.audioFilters[b].frequency);
        EXPECT_EQ (ran.audioFilters[b].q, expected.audioFilters[b].q);
        EXPECT_EQ (ran.bandDynamicNow[b].load(), expected.bandDynamicNow[b].load());
        // A cut has no gain or threshold (a write of either racing a change to a cut may leave one
        // behind, unused until the band returns from the cut and takes both from its parameters),
        // the other types have no sections. The compressor plays only where its band runs dynamic:
        // a static band's glide leaves it as it was, and a band that turns dynamic starts it from
        // its setup.
        if (EQBandFilter::isCutType (expected.audioFilters[b].type))
        {
            EXPECT_EQ (ran.audioFilters[b].order, expected.audioFilters[b].order);
        }
        else
        {
            EXPECT_EQ (ran.bandGain[b].load(), expected.bandGain[b].load());
            EXPECT_EQ (ran.bandThreshold[b].load(), expected.bandThreshold[b].load());
        }
        if (expected.bandDynamicNow[b].load())
        {
            EXPECT_EQ (ran.compressors[b].thresholdDb, expected.compressors[b].thresholdDb);
            EXPECT_EQ (ran.compressors[b].ratio, expected.compressors[b].ratio);
        }
    }
}
} // namespace
