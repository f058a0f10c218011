#include "MultiEQ.h"
#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <atomic>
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

    std::thread audio ([&]
    {
        const auto noise = orvane::test::pinkNoise (256, 1);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, noise.data(), 256);
            const juce::ScopedLock sl (p->getCallbackLock());
            if (! p->isSuspended())
                p->processBlock (buffer, midi);
            ++blocks;
        }
    });

    auto automate = [&] (int seed, const juce::StringArray& suffixes)
    {
        juce::Random r (seed);
        for (int i = 0; i < 3000; ++i)
        {
            const auto id = "EQ" + suffixes[r.nextInt (suffixes.size())] + juce::String (1 + r.nextInt (16));
            p->pluginState.findParameter (id)->setValue (r.nextFloat());
        }
    };

    std::thread first ([&] { automate (1, { "-gain", "-thresh", "-freq", "-Bandwidth", "-ratio" }); });
    std::thread second ([&] { automate (2, { "-filterType", "-filterSteep", "-Dynamic", "-enabled", "-gain" }); });

    // The message thread draws meanwhile.
    std::vector<float> response (512);
    for (int i = 0; i < 200; ++i)
    {
        p->multiEQ.getMagnitudeResponse (response.data(), 512);
        juce::Thread::sleep (1);
    }

    first.join();
    second.join();
    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (p->getSuspensionDepth(), 0);
    EXPECT_FALSE (p->isSuspended());
}
} // namespace
