#include "MessagePump.h"
#include "OrvaneEqAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
void setEveryParameter (juce::AudioProcessor& processor, float value)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValue (value);
}

// LV2 on Linux builds, automates and destroys the processor on a host thread while JUCE's message
// loop runs on a thread of its own. The processor's timers (parameter updates, band meters) then
// tick on that loop at any moment of the processor's life: a tick must never reach a processor
// half built or already gone. Here the test's thread is the message loop; under the sanitizers a
// tick on freed memory is an error, without them usually a crash.
TEST (ProcessorLifetimeConcurrency, TimersNeverReachAProcessorBuiltAndDestroyedOnAHostThread)
{
    std::atomic<bool> hostDone { false };
    std::atomic<int> rounds { 0 };

    std::thread host ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int round = 0; round < 60; ++round)
        {
            auto processor = std::make_unique<OrvaneEqAudioProcessor>();
            processor->prepareToPlay (48000.0, 256);
            setEveryParameter (*processor, 0.3f);

            for (int block = 0; block < 4; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, (i % 2 == 0) ? 0.5f : -0.5f);
                processor->processBlock (buffer, midi);
            }

            // Pending updates for every parameter: the next tick has a long pass to run while the
            // processor goes.
            setEveryParameter (*processor, 0.7f);
            std::this_thread::sleep_for (std::chrono::milliseconds (round % 12));
            processor->releaseResources();
            processor.reset();
            ++rounds;
        }

        hostDone = true;
    });

    while (! hostDone.load())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();

    host.join();
    orvane::test::drainMessages();
    EXPECT_EQ (rounds.load(), 60);
}
} // namespace
