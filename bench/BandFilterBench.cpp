// Cost of the band filter's audio paths and of the band compressor, in time per stereo sample
// (the "per_sample" counter).
#include "Compressor.h"
#include "EQBandFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Every benchmark runs over blocks of this length, and each one reports its cost divided over the
// samples of one iteration.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// Gives two sine channels of different frequency and amplitude, so the left and right paths do not
// see the same numbers; one block is built per benchmark and fed to every iteration.
struct StereoBlock
{
    std::vector<float> left, right;

    StereoBlock() : left (blockSize), right (blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = (float) (0.5 * std::sin (0.05 * i));
            right[(size_t) i] = (float) (0.4 * std::sin (0.031 * i));
        }
    }
};

// kIsIterationInvariantRate multiplies the count by the iterations and divides by the elapsed
// time, giving samples per second; kInvert turns that into seconds per sample, e.g. 512 samples in
// 1 µs reads as about 1.95 ns.
void setPerSample (benchmark::State& state, int samplesPerIteration)
{
    state.counters["per_sample"] = benchmark::Counter ((double) samplesPerIteration,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Only the shape, frequency and section count vary between benchmarks; Q 2 and +6 dB are the same
// for every filter made here.
EQBandFilter makeFilter (int type, double frequency, int sections)
{
    EQBandFilter f;
    f.type = type;
    f.frequency = frequency;
    f.q = 2.0;
    f.gainDb = 6.0;
    f.setSampleRate (sampleRate);
    f.setOrder (sections);
    f.updateCoefficients();
    return f;
}

void SingleBiquad (benchmark::State& state)
{
    // Flushes denormals on this thread for the benchmark's lifetime, so very small values do not
    // slow the measured loop.
    juce::ScopedNoDenormals noDenormals;
    auto f = makeFilter (EQBandFilter::peak, 1000.0, 1);
    StereoBlock block;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            f.processBiquadSample (block.left[(size_t) i], block.right[(size_t) i]);
        // Marks the block's data as used, so the compiler cannot drop the processing loop as dead
        // work.
        benchmark::DoNotOptimize (block.left.data());
    }
    setPerSample (state, blockSize);
}
BENCHMARK (SingleBiquad);

// A dynamic band re-tunes its biquad at every sample.
void SingleBiquadRetunedEverySample (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    auto f = makeFilter (EQBandFilter::peak, 1000.0, 1);
    StereoBlock block;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Steps the gain down 0.01 dB per sample, from 6 dB at i = 0 to 0.89 dB at i = 511, so
            // each sample needs new coefficients; the same sweep repeats every iteration.
            f.gainDb = 6.0 - 0.01 * i;
            f.updateCoefficients();
            f.processBiquadSample (block.left[(size_t) i], block.right[(size_t) i]);
        }
        benchmark::DoNotOptimize (block.left.data());
    }
    setPerSample (state, blockSize);
}
BENCHMARK (SingleBiquadRetunedEverySample);

void CascadeTenSections (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    auto f = makeFilter (EQBandFilter::highPass, 200.0, EQBandFilter::maxSections);
    StereoBlock block;
    // This warm-up is untimed; i % blockSize wraps the index when fadeLength is longer than a
    // block.
    for (int i = 0; i < f.fadeLength; ++i) // past the crossfade of the first order
        f.processCascadeSample (block.left[(size_t) (i % blockSize)], block.right[(size_t) (i % blockSize)]);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            f.processCascadeSample (block.left[(size_t) i], block.right[(size_t) i]);
        benchmark::DoNotOptimize (block.left.data());
    }
    setPerSample (state, blockSize);
}
BENCHMARK (CascadeTenSections);

void BandPassSteady (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    orvane::dsp::BesselBandPass bp ({ sampleRate, 6, 1000.0, 500.0 });
    StereoBlock block;
    for (auto _ : state)
    {
        bp.process (block.left.data(), block.right.data(), blockSize);
        benchmark::DoNotOptimize (block.left.data());
    }
    setPerSample (state, blockSize);
}
BENCHMARK (BandPassSteady);

// Every sample inside a glide: each iteration restarts one and processes less than its length.
void BandPassGliding (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    orvane::dsp::BesselBandPass bp ({ sampleRate, 6, 1000.0, 500.0 });
    StereoBlock block;
    bool up = true;
    for (auto _ : state)
    {
        // Alternating between 4000 and 1000 Hz makes each iteration start a new glide from where
        // the last one aimed.
        bp.setParameter (orvane::dsp::BesselBandPass::ParameterId::centreFrequency, up ? 4000.0 : 1000.0);
        up = ! up;
        for (int b = 0; b < 4; ++b)
            bp.process (block.left.data(), block.right.data(), blockSize);
        benchmark::DoNotOptimize (block.left.data());
    }
    // Four blocks per iteration, so 2048 samples.
    setPerSample (state, 4 * blockSize);
}
BENCHMARK (BandPassGliding);

void CompressorSideChain (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    orvane::Compressor<float> c;
    c.prepare (sampleRate);
    c.ratio = 4.0f;
    c.slope = 0.25f;
    c.setThreshold (-20.0f);
    StereoBlock block;
    std::vector<float> gain (blockSize);
    // The detector pointers refer to the block's vectors, which live until the function returns,
    // past the timed loop.
    c.detectorLeft = block.left.data();
    c.detectorRight = block.right.data();
    for (auto _ : state)
    {
        c.processSideChain (blockSize, gain.data());
        benchmark::DoNotOptimize (gain.data());
    }
    setPerSample (state, blockSize);
}
BENCHMARK (CompressorSideChain);
} // namespace
