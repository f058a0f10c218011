/*
 * Checks that the band filter's gain sweep gives the same output as recomputing every coefficient
 * each sample, while the gain follows a real compressor's reduction on pink noise and the band's
 * frequency jumps between chunks. Two identical filters run side by side on copies of the signal,
 * and the sweep path must match within a tight relative error and end on the same coefficients. A
 * second test checks block biquad processing against the per-sample call.
 */
#include "Compressor.h"
#include "EQBandFilter.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

namespace
{
/** The straightforward dynamic band: every sample re-derives the whole coefficient set, sine,
    cosine and power of ten included. The engine's sweep must give the same sound. */
void referenceDynamicRun (EQBandFilter& filter, const float* gainDb, float* left, float* right, int n)
{
    for (int k = 0; k < n; ++k)
    {
        // Gain set, coefficients rebuilt, then the sample filtered: each sample uses its own gain.
        filter.gainDb = gainDb[k];
        filter.updateCoefficients();
        filter.processBiquadSample (left[k], right[k]);
    }
}

void sweepDynamicRun (EQBandFilter& filter, const float* gainDb, float* left, float* right, int n)
{
    // Called once per chunk, after that chunk's frequency is set and before the block runs.
    filter.beginGainSweep();
    filter.processGainSweepBlock (gainDb, left, right, n);
}

struct SweepCase
{
    // Holds an EQBandFilter type value.
    int type;
    double sampleRate;
    double q;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const SweepCase& c)
{
    return os << "type " << c.type << ", " << c.sampleRate << " Hz, q " << c.q;
}

class DynamicGainSweep : public testing::TestWithParam<SweepCase> {};

TEST_P (DynamicGainSweep, MatchesPerSampleRecomputationOnPinkNoiseWithMovingBands)
{
    const auto c = GetParam();
    // 60 chunks of 480: 28800 samples, 10 ms chunks at 48 kHz.
    constexpr int chunk = 480;
    constexpr int numChunks = 60;
    const int total = chunk * numChunks;

    const auto left = orvane::test::pinkNoise (total, 21, 0.5f);
    const auto right = orvane::test::pinkNoise (total, 22, 0.5f);

    // A real gain computer supplies the moving gain, from the noise itself.
    orvane::Compressor<float> compressor;
    compressor.prepare (c.sampleRate);
    compressor.setRatio (6.0f);
    compressor.setThreshold (-35.0f);
    compressor.detectorLeft = left.data();
    compressor.detectorRight = right.data();
    std::vector<float> reduction ((size_t) total);
    // The compressor's whole reduction is computed up front, in chunks, from the same noise the
    // filters later process.
    for (int start = 0; start < total; start += chunk)
    {
        compressor.detectorLeft = left.data() + start;
        compressor.detectorRight = right.data() + start;
        compressor.processSideChain (chunk, reduction.data() + start);
    }

    EQBandFilter reference, fast;
    for (auto* f : { &reference, &fast })
    {
        f->type = c.type;
        f->q = c.q;
        f->setSampleRate (c.sampleRate);
    }

    auto refL = left, refR = right, fastL = left, fastR = right;
    std::vector<float> gains ((size_t) total);
    double worst = 0.0;
    double movedBy = 0.0;

    for (int n = 0; n < numChunks; ++n)
    {
        // The band moves between chunks, across the whole audible range and past Nyquist.
        const double frequency = 20.0 * std::pow (1.2, n % 45);
        const auto start = (size_t) (n * chunk);
        for (auto* f : { &reference, &fast })
            f->frequency = frequency;

        // Even chunks cut, odd chunks boost, both offset by 4 dB: a reduction of -6 dB gives -2 dB
        // on an even chunk and 10 dB on an odd one.
        for (int k = 0; k < chunk; ++k)
            gains[start + (size_t) k] = reduction[start + (size_t) k] * (n % 2 == 0 ? 1.0f : -1.0f) + 4.0f;

        referenceDynamicRun (reference, gains.data() + start, refL.data() + start, refR.data() + start, chunk);
        sweepDynamicRun (fast, gains.data() + start, fastL.data() + start, fastR.data() + start, chunk);
    }

    for (size_t i = 0; i < (size_t) total; ++i)
    {
        for (const auto& [a, b] : { std::pair { fastL[i], refL[i] }, std::pair { fastR[i], refR[i] } })
        {
            const double error = std::abs ((double) a - b);
            // Relative tolerance, with a tiny absolute floor so samples near zero do not fail on
            // rounding.
            ASSERT_LE (error, 1.0e-5 * std::abs ((double) b) + 1.0e-9) << "sample " << i;
            worst = std::max (worst, error);
        }
        // Compares the reference output with the dry input, so a band that did nothing fails
        // below.
        movedBy = std::max (movedBy, (double) std::abs (refL[i] - left[i]));
    }

    EXPECT_GT (movedBy, 0.01) << "the band must actually have changed the signal";
    // After the last chunk the sweep must leave exactly the coefficients of the final gain.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (fast.coefficients[i], reference.coefficients[i]) << "left standing at the last gain";
    EXPECT_LT (*std::min_element (reduction.begin(), reduction.end()), -3.0f) << "the gain must actually move";
}

INSTANTIATE_TEST_SUITE_P (Types, DynamicGainSweep, testing::Values (
    SweepCase { EQBandFilter::peak, 48000.0, 1.0 },
    SweepCase { EQBandFilter::peak, 44100.0, 0.2 },
    SweepCase { EQBandFilter::peak, 96000.0, 12.0 },
    SweepCase { EQBandFilter::lowShelf, 48000.0, 0.7 },
    SweepCase { EQBandFilter::highShelf, 44100.0, 2.0 }));
} // namespace

namespace
{
TEST (BiquadBlock, SoundsExactlyLikeSampleBySample)
{
    const auto left = orvane::test::pinkNoise (5000, 31);
    const auto right = orvane::test::pinkNoise (5000, 32);
    for (int type : { (int) EQBandFilter::peak, (int) EQBandFilter::lowShelf, (int) EQBandFilter::highShelf })
    {
        EQBandFilter a, b;
        for (auto* f : { &a, &b })
        {
            f->type = type;
            f->frequency = 900.0;
            f->gainDb = 7.5;
            f->setSampleRate (48000.0);
        }
        auto al = left, ar = right, bl = left, br = right;
        for (size_t k = 0; k < al.size(); ++k)
            a.processBiquadSample (al[k], ar[k]);
        // Split at 3000 so the filter state must carry across two block calls unchanged.
        b.processBiquadBlock (bl.data(), br.data(), 3000);
        b.processBiquadBlock (bl.data() + 3000, br.data() + 3000, 2000);
        EXPECT_EQ (al, bl) << type;
        EXPECT_EQ (ar, br) << type;
    }
}
} // namespace
