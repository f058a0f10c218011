/*
 * Holds one shared pink-noise loop and a list of runs. add() appends a run. measure() warms each
 * run up once, then times all of them in interleaved repetitions through timeBlocks().
 * timeBlocks() copies a block of noise into the work buffers, times only the process call and, if
 * asked, sums the input and output energy. Each run's block counter carries on across warm-up and
 * repetitions, so both the noise position and the blockIndex passed to the function keep
 * advancing.
 */
#include "FrameTimer.h"

#include "PinkNoise.h"

#include <algorithm>
#include <chrono>
#include <cmath>

FrameTimer::FrameTimer (Options o) : options (o)
{
    // 188 blocks are generated; at the default 512 that is 96256 frames per channel.
    PinkNoise::makeStereo (noiseLeft, noiseRight, 188 * options.blockSize); // about two seconds, looped
    left.resize ((size_t) options.blockSize);
    right.resize ((size_t) options.blockSize);
}

int FrameTimer::add (BlockFunction process)
{
    Run run;
    run.process = std::move (process);
    runs.push_back (std::move (run));
    // Indices follow the order of add(), and measure() returns its results in that same order.
    return (int) runs.size() - 1;
}

double FrameTimer::timeBlocks (Run& run, int numBlocks, bool accumulateLevel)
{
    using Clock = std::chrono::steady_clock;
    const auto n = (size_t) options.blockSize;
    const long noiseBlocks = (long) (noiseLeft.size() / n);
    Clock::duration elapsed {};

    for (int b = 0; b < numBlocks; ++b)
    {
        // run.blocks modulo the number of noise blocks picks the block, so a run's block 188 plays
        // block 0 again.
        const auto start = (size_t) (run.blocks % noiseBlocks) * n;
        std::copy_n (noiseLeft.begin() + (long) start, n, left.begin());
        std::copy_n (noiseRight.begin() + (long) start, n, right.begin());

        const auto t0 = Clock::now();
        run.process (left.data(), right.data(), options.blockSize, run.blocks);
        elapsed += Clock::now() - t0;

        // Input energy comes from the noise rather than the work buffers, because the process call
        // overwrites them in place.
        if (accumulateLevel)
        {
            for (size_t i = 0; i < n; ++i)
            {
                run.inputEnergy += (double) noiseLeft[start + i] * noiseLeft[start + i] + (double) noiseRight[start + i] * noiseRight[start + i];
                run.outputEnergy += (double) left[i] * left[i] + (double) right[i] * right[i];
            }
        }
        ++run.blocks;
    }

    const auto ns = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (elapsed).count();
    // Nanoseconds per frame, e.g. 400 blocks of 512 taking 2,048,000 ns in all give 10.
    return ns / ((double) numBlocks * options.blockSize);
}

std::vector<FrameTimer::Result> FrameTimer::measure()
{
    for (auto& run : runs)
        timeBlocks (run, options.warmUpBlocks, false);

    for (int r = 0; r < options.repetitions; ++r)
        for (auto& run : runs)
            run.nsPerFrame.push_back (timeBlocks (run, options.blocksPerRepetition, true));

    std::vector<Result> results;
    for (auto& run : runs)
    {
        auto sorted = run.nsPerFrame;
        std::sort (sorted.begin(), sorted.end());
        Result res;
        const auto m = sorted.size();
        // Median of the repetitions, with the mean of the two middle values for an even count;
        // sorted has to be non-empty, so repetitions must be at least 1.
        res.medianNs = m % 2 == 1 ? sorted[m / 2] : 0.5 * (sorted[m / 2 - 1] + sorted[m / 2]);
        res.minNs = sorted.front();
        res.maxNs = sorted.back();
        // -999 marks a run whose input or output energy was zero.
        res.levelChangeDb = run.inputEnergy > 0.0 && run.outputEnergy > 0.0
                                ? 10.0 * std::log10 (run.outputEnergy / run.inputEnergy)
                                : -999.0;
        results.push_back (res);
    }
    return results;
}
