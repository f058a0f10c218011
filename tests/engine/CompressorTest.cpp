#include "Compressor.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using orvane::Compressor;

void configure (Compressor<float>& c, double fs, float thresholdDb, float ratio)
{
    c.prepare (fs);
    c.setRatio (ratio);
    c.updateCurve();
    c.setThreshold (thresholdDb);
}

/** Runs the detector signal through the gain computer in blocks and returns one gain change per sample. */
std::vector<float> run (Compressor<float>& c, const std::vector<float>& left, const std::vector<float>& right, int blockSize = 512)
{
    std::vector<float> gain (left.size());
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, left.size() - start);
        c.detectorLeft = left.data() + start;
        c.detectorRight = right.data() + start;
        c.processSideChain (n, gain.data() + start);
    }
    return gain;
}

std::vector<float> constant (double seconds, double fs, float level)
{
    return std::vector<float> ((size_t) (seconds * fs), level);
}

float dbToGain (double db)
{
    return (float) std::pow (10.0, db / 20.0);
}

// The gain-reduction output in the compressor's phase domain: y = sin (r pi / 2).
double phaseDb (float gainReductionDb)
{
    return 20.0 * std::log10 (std::asin (std::pow (10.0, gainReductionDb / 20.0)) * 2.0 / M_PI);
}
} // namespace

TEST (Compressor, TimingConstantsFollowTheSampleRate)
{
    Compressor<float> c;
    c.prepare (44100.0);
    EXPECT_FLOAT_EQ (c.attackExponent, 0.022675737f);
    EXPECT_FLOAT_EQ (c.releaseMultiplier, 0.009070295f);
    EXPECT_FLOAT_EQ (c.releaseSamples, 2205.0f);
    EXPECT_DOUBLE_EQ (c.sampleRate, 44100.0);

    c.prepare (96000.0);
    EXPECT_FLOAT_EQ (c.attackExponent, 1.0f / 96.0f);
    EXPECT_FLOAT_EQ (c.releaseMultiplier, 1.0f / 240.0f);
    EXPECT_FLOAT_EQ (c.releaseSamples, 4800.0f);

    c.prepare (500.0); // under a sample per millisecond: the attack exponent stays at 1
    EXPECT_FLOAT_EQ (c.attackExponent, 1.0f);

    c.prepare (0.0);
    c.prepare (std::nan (""));
    EXPECT_DOUBLE_EQ (c.sampleRate, 500.0);
}

TEST (Compressor, ThresholdIsNeverAboveZeroDb)
{
    Compressor<float> c;
    c.setThreshold (20.0f);
    EXPECT_FLOAT_EQ (c.thresholdDb, -20.0f);
    EXPECT_FLOAT_EQ (c.thresholdLinear, 0.1f);
    c.setThreshold (-6.0f);
    EXPECT_FLOAT_EQ (c.thresholdDb, -6.0f);
    EXPECT_FLOAT_EQ (c.thresholdLinear, dbToGain (-6.0));
}

//==============================================================================
struct CurveCase
{
    float thresholdDb, ratio;
    double levelDb, expectedDb;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const CurveCase& c)
{
    return os << "threshold " << c.thresholdDb << " dB, ratio " << c.ratio << ", level " << c.levelDb << " dB";
}

class CompressorCurve : public testing::TestWithParam<CurveCase>
{
};

// A steady detector level settles on the hard-knee curve: above the threshold the output level is
// T + (L - T) / ratio. The louder channel sets the level.
TEST_P (CompressorCurve, SettlesOnTheStaticCurve)
{
    const auto c = GetParam();
    const double fs = 48000.0;
    const float level = dbToGain (c.levelDb);

    for (bool louderLeft : { true, false })
    {
        Compressor<float> comp;
        configure (comp, fs, c.thresholdDb, c.ratio);
        const auto loud = constant (2.0, fs, louderLeft ? level : -level);
        const auto quiet = constant (2.0, fs, 0.25f * level);
        const auto gain = louderLeft ? run (comp, loud, quiet) : run (comp, quiet, loud);
        EXPECT_NEAR (gain.back(), c.expectedDb, 0.01) << "T " << c.thresholdDb << " R " << c.ratio << " L " << c.levelDb;
    }
}

INSTANTIATE_TEST_SUITE_P (Curve, CompressorCurve,
                          testing::Values (CurveCase { -20.0f, 4.0f, -8.0, -9.0 },   // (-20 + 12/4) - (-8)
                                           CurveCase { -20.0f, 1.0f, -8.0, 0.0 },    // ratio 1: no reduction
                                           CurveCase { -30.0f, 2.0f, -10.0, -10.0 },
                                           CurveCase { -10.0f, 8.0f, 0.0, -8.75 },
                                           CurveCase { -60.0f, 8.0f, -20.0, -35.0 },
                                           CurveCase { -20.0f, 4.0f, -25.0, 0.0 },   // below the threshold
                                           CurveCase { -90.0f, 4.0f, -70.0, -15.0 },
                                           CurveCase { -90.0f, 4.0f, -85.0, 0.0 })); // below -80 dBFS: never reduced

TEST (Compressor, LevelExactlyAtTheThresholdGivesNoReduction)
{
    Compressor<float> c;
    configure (c, 44100.0, -20.0f, 8.0f);
    const auto det = constant (0.5, 44100.0, c.thresholdLinear);
    EXPECT_NEAR (run (c, det, det).back(), 0.0, 1e-3);
}

TEST (Compressor, StartsWithoutReduction)
{
    // A band that turns dynamic with its signal below the threshold does not dip.
    Compressor<float> c;
    configure (c, 44100.0, -30.0f, 4.0f);
    const auto det = constant (1.0, 44100.0, dbToGain (-40.0));
    for (float g : run (c, det, det))
        ASSERT_EQ (g, 0.0f);
}

//==============================================================================
class CompressorTiming : public testing::TestWithParam<double>
{
};

// Attack: after the first sample above the threshold the phase closes in on its target by
// 0.25 / max (0.5, overshoot dB) of the distance per millisecond, whatever the sample rate.
TEST_P (CompressorTiming, AttackClosesInPerMillisecond)
{
    const double fs = GetParam();
    Compressor<float> c;
    configure (c, fs, -20.0f, 4.0f);
    const auto det = constant (0.05, fs, dbToGain (-8.0));
    const auto gain = run (c, det, det);

    const double target = std::asin (std::pow (10.0, -9.0 / 20.0)) * 2.0 / M_PI; // phase of -9 dB
    const double overshoot = -20.0 * std::log10 (target);
    EXPECT_EQ (gain[0], 0.0f);
    for (double ms : { 0.25, 0.5, 1.0, 2.0 })
    {
        const int k = (int) std::lround (ms * fs / 1000.0);
        const double phase = target + (1.0 - target) * std::pow (0.25 / overshoot, k * 1000.0 / fs);
        const double expected = 20.0 * std::log10 (std::sin (phase * M_PI / 2.0));
        EXPECT_NEAR (gain[(size_t) k], expected, 0.05) << ms << " ms";
    }
    EXPECT_NEAR (gain[(size_t) (0.004 * fs)], -9.0, 0.01);
}

// Release: once the level falls away, the phase rises by 20 dB per second until the gain is back at
// 0 dB: from -9 dB (a phase of -12.7 dB) that takes about 0.64 s.
TEST_P (CompressorTiming, ReleaseRisesTwentyDbPerSecondInPhase)
{
    const double fs = GetParam();
    Compressor<float> c;
    configure (c, fs, -20.0f, 4.0f);
    auto det = constant (1.0, fs, dbToGain (-8.0));
    const int drop = (int) det.size();
    det.resize ((size_t) (2.0 * fs), 0.0f);
    const auto gain = run (c, det, det);
    ASSERT_NEAR (gain[(size_t) drop - 1], -9.0, 0.01);

    auto at = [&] (double seconds) { return gain[(size_t) (drop + (int) (seconds * fs))]; };
    const double slope = (phaseDb (at (0.4)) - phaseDb (at (0.1))) / 0.3;
    EXPECT_NEAR (slope, 20.0, 0.2);
    EXPECT_LT (at (0.55), -0.1f);
    EXPECT_GT (at (0.7), -0.001f);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, CompressorTiming, testing::Values (44100.0, 48000.0, 96000.0));

TEST (Compressor, RisingCurveGainIsFollowedGradually)
{
    // From -9 dB to a level needing only -3 dB: the curve gain rises with the per-sample fraction
    // 10^(2 * 20 / fs / 20) - 1, about 11 ms of time constant at 44.1 kHz, while a fall is immediate.
    const double fs = 44100.0;
    Compressor<float> c;
    configure (c, fs, -20.0f, 4.0f);
    auto det = constant (1.0, fs, dbToGain (-8.0));
    const size_t change = det.size();
    det.resize ((size_t) (2.0 * fs), dbToGain (-16.0)); // (-20 + 4/4) - (-16) = -3 dB
    const auto gain = run (c, det, det);
    EXPECT_LT (gain[change + 100], -7.0f);            // 2 ms later: still close to -9
    EXPECT_NEAR (gain.back(), -3.0, 0.01);
}

TEST (Compressor, BlocksCarryTheStateExactly)
{
    const double fs = 44100.0;
    std::vector<float> det ((size_t) fs);
    for (size_t i = 0; i < det.size(); ++i)
        det[i] = (float) (0.8 * std::sin (0.01 * (double) i) * (i % 20000 < 9000 ? 1.0 : 0.01));

    Compressor<float> whole, pieces;
    configure (whole, fs, -24.0f, 6.0f);
    configure (pieces, fs, -24.0f, 6.0f);
    const auto a = run (whole, det, det, (int) det.size());
    const auto b = run (pieces, det, det, 37);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

TEST (Compressor, NonFiniteDetectorSamplesLeaveTheOutputFinite)
{
    const double fs = 48000.0;
    Compressor<float> c;
    configure (c, fs, -20.0f, 4.0f);
    auto left = constant (1.0, fs, dbToGain (-8.0));
    auto right = left;
    left[24000] = std::numeric_limits<float>::quiet_NaN();
    right[24001] = std::numeric_limits<float>::quiet_NaN();
    left[24002] = std::numeric_limits<float>::infinity();
    right[24003] = -std::numeric_limits<float>::infinity();

    const auto gain = run (c, left, right);
    for (float g : gain)
        ASSERT_TRUE (std::isfinite (g));
    EXPECT_NEAR (gain[24000 + 240], -9.0, 0.05);
    EXPECT_NEAR (gain.back(), -9.0, 0.01);
}

TEST (Compressor, WithoutDetectorBuffersThereIsNoReduction)
{
    Compressor<float> c;
    configure (c, 44100.0, -20.0f, 4.0f);
    std::vector<float> gain (64, -5.0f);
    c.processSideChain (64, gain.data());
    for (float g : gain)
        ASSERT_EQ (g, 0.0f);
}
