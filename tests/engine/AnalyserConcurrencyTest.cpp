#include "Analyser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
TEST (AnalyserConcurrency, StartsAndStopsManyTimesInARow)
{
    auto analyser = std::make_unique<Analyser<float>>();

    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE (analyser->startThread (juce::Thread::Priority::low));
        ASSERT_TRUE (analyser->stopThread (Analyser<float>::stopTimeoutMs)) << "round " << i;
    }

    // The same with a prepared analyser that has frames to work through.
    analyser->prepare (48000.0);
    juce::AudioBuffer<float> block (2, 1024);
    block.clear();

    for (int i = 0; i < 100; ++i)
    {
        analyser->pushBlock (block);
        ASSERT_TRUE (analyser->startThread (juce::Thread::Priority::low));

        if (i % 2 == 0)
            std::this_thread::yield();

        ASSERT_TRUE (analyser->stopThread (Analyser<float>::stopTimeoutMs)) << "round " << i;
    }
}

TEST (AnalyserConcurrency, DestructionStopsARunningThread)
{
    auto analyser = std::make_unique<Analyser<float>>();
    analyser->prepare (48000.0);
    ASSERT_TRUE (analyser->startThread (juce::Thread::Priority::low));
    analyser.reset();
}

// Each prepare puts the queue back to the start of its storage, where the next block lands while
// the analyser thread may still be copying the previous frame from there.
TEST (AnalyserConcurrency, RePreparesWhileTheThreadReads)
{
    auto analyser = std::make_unique<Analyser<float>>();
    analyser->prepare (48000.0);
    ASSERT_TRUE (analyser->startThread (juce::Thread::Priority::low));

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (1, 512);

        for (int round = 0; round < 20000; ++round)
        {
            block.clear();
            block.setSample (0, round % 512, 1.0f);
            analyser->prepare (round % 2 == 0 ? 48000.0 : 44100.0);
            analyser->pushBlock (block);
            analyser->pushBlock (block);

            if (round % 64 == 0)
                std::this_thread::yield();
        }
    });

    audio.join();
    EXPECT_TRUE (analyser->stopThread (Analyser<float>::stopTimeoutMs));

    for (int bin = 0; bin < analyser->numBins; ++bin)
        ASSERT_TRUE (std::isfinite (analyser->getSpectrum (bin))) << bin;
}

// The audio thread feeds a sine and now and then re-prepares, as a host does before a longer
// block; the analyser thread analyses; the message thread reads the spectrum as the display does.
TEST (AnalyserConcurrency, AnalysesWhatTheAudioThreadFeeds)
{
    auto analyser = std::make_unique<Analyser<float>>();
    analyser->prepare (48000.0);
    ASSERT_TRUE (analyser->startThread (juce::Thread::Priority::low));

    std::atomic<bool> stop { false }, rePreparing { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        long sampleIndex = 0;

        for (int blocks = 1; ! stop; ++blocks)
        {
            for (int i = 0; i < 256; ++i, ++sampleIndex)
            {
                // Bin 64 of a 512-point transform, left channel only.
                block.setSample (0, i, (float) std::sin (6.283185307179586 * 64.0 / 512.0 * (double) sampleIndex));
                block.setSample (1, i, 0.0f);
            }

            analyser->pushBlock (block);

            if (blocks < 2000 && blocks % 3 == 0)
            {
                analyser->prepare (blocks % 2 == 0 ? 44100.0 : 96000.0);
            }
            else if (blocks == 2000)
            {
                analyser->prepare (48000.0);
                rePreparing = false;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    const auto expected = 0.77f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    bool settled = false;
    bool finite = true;

    while (! settled && std::chrono::steady_clock::now() < deadline)
    {
        float sum = 0.0f;

        for (int bin = 0; bin < analyser->numBins; ++bin)
            sum += analyser->spectrum[(size_t) bin].load (std::memory_order_relaxed);

        finite = finite && std::isfinite (sum) && analyser->sampleRate.load() > 0.0f;
        settled = ! rePreparing && std::abs (analyser->getSpectrum (64) - expected) < 0.01f * expected;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (analyser->stopThread (Analyser<float>::stopTimeoutMs));

    EXPECT_TRUE (settled) << "bin 64 shows " << analyser->getSpectrum (64);
    EXPECT_TRUE (finite);
}
} // namespace
