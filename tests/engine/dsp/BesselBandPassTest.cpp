#include "BesselBandPass.h"
#include "Signals.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <random>
#include <vector>

using orvane::dsp::BesselBandPass;
using Id = BesselBandPass::ParameterId;
namespace bessel_band_pass_test
{
using namespace orvane::test;

namespace
{
constexpr double bandEdgeDb = -3.0103;

orvane::test::StereoProcess processOf (BesselBandPass& bp)
{
    return [&bp] (float* l, float* r, int n) { bp.process (l, r, n); };
}

double designDb (const BesselBandPass& bp, double frequency, double fs)
{
    return toDb (std::abs (bp.response (frequency / fs)));
}

// Where the prewarped edges put the 0 dB point: tan (pi f0 / fs)^2 = tan (pi f1 / fs) tan (pi f2 / fs).
double digitalCentre (double lower, double upper, double fs)
{
    return fs / M_PI * std::atan (std::sqrt (std::tan (M_PI * lower / fs) * std::tan (M_PI * upper / fs)));
}

struct BandCase
{
    double sampleRate, centre, bandwidth;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const BandCase& c)
{
    return os << c.centre << " Hz, " << c.bandwidth << " Hz wide, at " << c.sampleRate << " Hz";
}

class BesselBandPassBands : public testing::TestWithParam<BandCase>
{
};
} // namespace

// The band edges lie at centre -/+ bandwidth/2, -3 dB, and the top of the band is 0 dB: measured
// with sines through the filter, on both channels.
TEST_P (BesselBandPassBands, EdgesAreMinus3DbAndTheTopIsUnity)
{
    const auto c = GetParam();
    const double lower = c.centre - 0.5 * c.bandwidth, upper = c.centre + 0.5 * c.bandwidth;

    for (double f : { lower, upper, digitalCentre (lower, upper, c.sampleRate) })
    {
        BesselBandPass bp ({ c.sampleRate, 6, c.centre, c.bandwidth });
        ASSERT_EQ (bp.getNumSections(), 6);
        const double expected = (f == lower || f == upper) ? bandEdgeDb : 0.0;
        const auto gain = measureStereoGainDb (processOf (bp), f, c.sampleRate, 1.0, 0.5);
        EXPECT_NEAR (gain.leftDb, expected, 0.01) << f << " Hz";
        EXPECT_NEAR (gain.rightDb, expected, 0.01) << f << " Hz";
        EXPECT_NEAR (designDb (bp, f, c.sampleRate), expected, 1e-6) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Bands, BesselBandPassBands,
                          testing::Values (BandCase { 44100.0, 1000.0, 500.0 }, BandCase { 48000.0, 100.0, 50.0 },
                                           BandCase { 96000.0, 5000.0, 5000.0 }, BandCase { 44100.0, 40.0, 8.0 },
                                           BandCase { 44100.0, 12000.0, 6000.0 }));

TEST (BesselBandPass, FallsAwayOutsideTheBand)
{
    // A sixth-order band-pass: two octaves away from the band, far below the edges.
    BesselBandPass bp ({ 48000.0, 6, 1000.0, 500.0 });
    EXPECT_LT (measureGainDb (processOf (bp), 187.5, 48000.0), -40.0);
    BesselBandPass bp2 ({ 48000.0, 6, 1000.0, 500.0 });
    EXPECT_LT (measureGainDb (processOf (bp2), 5000.0, 48000.0), -40.0);
}

TEST (BesselBandPass, UpperEdgeAboveNyquistIsHeldBelowIt)
{
    // 20 kHz with a 10 kHz bandwidth at 44.1 kHz asks for an upper edge at 25 kHz.
    BesselBandPass bp ({ 44100.0, 6, 20000.0, 10000.0 });
    for (int k = 1; k < 100; ++k)
        EXPECT_TRUE (std::isfinite (std::abs (bp.response (0.005 * k))));
    // The lower edge stays where it was asked for.
    EXPECT_NEAR (designDb (bp, 15000.0, 44100.0), bandEdgeDb, 1e-6);
    EXPECT_NEAR (measureGainDb (processOf (bp), 15000.0, 44100.0), bandEdgeDb, 0.01);
}

TEST (BesselBandPass, GlideMovesLinearlyAndEndsAfter2050Samples)
{
    const double fs = 44100.0;
    BesselBandPass bp ({ fs, 6, 1000.0, 500.0 });
    const BesselBandPass target ({ fs, 6, 4000.0, 1000.0 });

    bp.setParameter (Id::centreFrequency, 4000.0);
    bp.setParameter (Id::bandwidth, 1000.0);
    EXPECT_TRUE (bp.isGliding());
    EXPECT_EQ (bp.getRemainingGlideSamples(), 2050);
    // Nothing moves until samples are processed.
    EXPECT_NEAR (designDb (bp, 1000.0, fs), designDb (BesselBandPass ({ fs, 6, 1000.0, 500.0 }), 1000.0, fs), 1e-9);

    std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
    bp.process (l.data(), r.data(), 1025);
    EXPECT_DOUBLE_EQ (bp.getCurrentCentreFrequency(), 2500.0);
    EXPECT_DOUBLE_EQ (bp.getCurrentBandwidth(), 750.0);

    bp.process (l.data(), r.data(), 1024);
    EXPECT_TRUE (bp.isGliding());
    EXPECT_EQ (bp.getRemainingGlideSamples(), 1);
    EXPECT_GT (std::abs (designDb (bp, 3000.0, fs) - designDb (target, 3000.0, fs)), 1e-6);

    bp.process (l.data(), r.data(), 1);
    EXPECT_FALSE (bp.isGliding());
    for (double f : { 500.0, 2000.0, 3500.0, 4000.0, 4500.0, 9000.0 })
        EXPECT_NEAR (designDb (bp, f, fs), designDb (target, f, fs), 1e-9) << f << " Hz";

    // And it filters as the target design does.
    EXPECT_NEAR (measureGainDb (processOf (bp), 3500.0, fs), designDb (target, 3500.0, fs), 0.01);
}

TEST (BesselBandPass, ChangeDuringAGlideStartsFromWhereItHadGot)
{
    BesselBandPass bp ({ 48000.0, 6, 1000.0, 200.0 });
    std::vector<float> l (2050, 0.0f), r (2050, 0.0f);

    bp.setParameter (Id::centreFrequency, 3050.0);
    bp.process (l.data(), r.data(), 1000); // 1000 / 2050 of the way: 2000 Hz
    EXPECT_DOUBLE_EQ (bp.getCurrentCentreFrequency(), 2000.0);

    bp.setParameter (Id::centreFrequency, 100.0);
    EXPECT_DOUBLE_EQ (bp.getCurrentCentreFrequency(), 2000.0);
    EXPECT_EQ (bp.getRemainingGlideSamples(), 2050);
    bp.process (l.data(), r.data(), 1025);
    EXPECT_DOUBLE_EQ (bp.getCurrentCentreFrequency(), 1050.0);
    bp.process (l.data(), r.data(), 1025);
    EXPECT_FALSE (bp.isGliding());
    EXPECT_DOUBLE_EQ (bp.getCurrentCentreFrequency(), 100.0);
}

TEST (BesselBandPass, SettingTheSameValueOrTheSampleRateDoesNotGlide)
{
    BesselBandPass bp ({ 44100.0, 6, 1000.0, 500.0 });
    bp.setParameters ({ 44100.0, 6, 1000.0, 500.0 });
    EXPECT_FALSE (bp.isGliding());

    // A new sample rate takes effect at once, with the same edges in Hz.
    bp.setParameter (Id::sampleRate, 96000.0);
    EXPECT_FALSE (bp.isGliding());
    EXPECT_NEAR (designDb (bp, 750.0, 96000.0), bandEdgeDb, 1e-6);

    bp.setParameter (Id::sampleRate, -1.0);
    bp.setParameter (Id::sampleRate, std::nan (""));
    EXPECT_DOUBLE_EQ (bp.getParameters().sampleRate, 96000.0);

    bp.setParameter (Id::order, 25);
    EXPECT_EQ (bp.getNumSections(), BesselBandPass::maxOrder);
    bp.setParameter (Id::order, 2);
    EXPECT_EQ (bp.getNumSections(), 2);
    EXPECT_NEAR (designDb (bp, 750.0, 96000.0), bandEdgeDb, 1e-6);
}

// The glide designs exactly only every few samples; against a design at every sample the output of a
// fast sweep over broadband noise differs by less than -60 dB.
TEST (BesselBandPass, CoarseGlideStaysCloseToAPerSampleGlide)
{
    const double fs = 44100.0;
    BesselBandPass coarse ({ fs, 6, 200.0, 100.0 });
    BesselBandPass exact ({ fs, 6, 200.0, 100.0 }, 1);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const int n = 3 * BesselBandPass::glideLength;
    std::vector<float> a ((size_t) n), b;
    for (auto& x : a)
        x = noise (rng);
    b = a;
    std::vector<float> a2 = a, b2 = a;

    double diffEnergy = 0.0, energy = 0.0;
    for (int block = 0; block < n; block += 100)
    {
        if (block == 0 || block == 2100)
        {
            for (auto* bp : { &coarse, &exact })
            {
                bp->setParameter (Id::centreFrequency, block == 0 ? 8000.0 : 300.0);
                bp->setParameter (Id::bandwidth, block == 0 ? 4000.0 : 30.0);
            }
        }
        const int len = std::min (100, n - block);
        coarse.process (a.data() + block, a2.data() + block, len);
        exact.process (b.data() + block, b2.data() + block, len);
    }
    for (int i = 0; i < n; ++i)
    {
        diffEnergy += std::pow ((double) a[(size_t) i] - b[(size_t) i], 2.0);
        energy += std::pow ((double) b[(size_t) i], 2.0);
    }
    EXPECT_LT (10.0 * std::log10 (diffEnergy / energy), -60.0);
}

TEST (BesselBandPass, ResetClearsTheStatesAndOverflowRecovers)
{
    BesselBandPass bp ({ 44100.0, 6, 1000.0, 500.0 });
    std::vector<float> l (512, 0.3f), r (512, -0.3f);
    bp.process (l.data(), r.data(), 512);
    bp.reset();
    std::fill (l.begin(), l.end(), 0.0f);
    std::fill (r.begin(), r.end(), 0.0f);
    bp.process (l.data(), r.data(), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (l[(size_t) i] + r[(size_t) i], 0.0f);

    // An infinite sample overflows the states; the filter starts again from rest after that block.
    l[0] = std::numeric_limits<float>::infinity();
    r[0] = -std::numeric_limits<float>::infinity();
    bp.process (l.data(), r.data(), 512);
    EXPECT_NEAR (measureGainDb (processOf (bp), 1000.0, 44100.0), 0.0, 0.05);
}

// The steady detector runs on a faster path than a gliding one. A glide that goes nowhere runs the
// general path with the same design, so the two must agree, across the hand-over from one to the
// other as well.
TEST (BesselBandPass, SteadyPathAgreesWithTheGeneralPath)
{
    constexpr int total = 6000;
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left (total), right (total);
    for (int i = 0; i < total; ++i)
    {
        left[(size_t) i] = noise (rng);
        right[(size_t) i] = 0.5f * noise (rng);
    }

    BesselBandPass steady ({ 48000.0, 6, 1200.0, 600.0 });
    BesselBandPass general ({ 48000.0, 6, 1200.0, 600.0 });
    general.setParameter (Id::centreFrequency, 1201.0);
    general.setParameter (Id::centreFrequency, 1200.0); // glides from 1200 Hz to 1200 Hz
    ASSERT_TRUE (general.isGliding());

    auto l1 = left, r1 = right, l2 = left, r2 = right;
    for (int start = 0; start < total; start += 500)
    {
        steady.process (l1.data() + start, r1.data() + start, 500);
        general.process (l2.data() + start, r2.data() + start, 500);
    }
    ASSERT_FALSE (general.isGliding());

    for (int i = 0; i < total; ++i)
    {
        ASSERT_NEAR (l1[(size_t) i], l2[(size_t) i], 1.0e-6f * std::abs (l2[(size_t) i]) + 1.0e-9f) << i;
        ASSERT_NEAR (r1[(size_t) i], r2[(size_t) i], 1.0e-6f * std::abs (r2[(size_t) i]) + 1.0e-9f) << i;
    }
}

// The order-6 paths run in vector form on x86-64 and in portable form elsewhere: both must give the
// same samples, steady and gliding, through the plain process and the detector's fused loop.
TEST (BesselBandPass, VectorAndPortablePathsGiveTheSameSamples)
{
    if (! BesselBandPass::hasVectorPath)
        GTEST_SKIP() << "this build has only the portable path";

    constexpr int total = 12000, block = 480;
    const auto left = pinkNoise (total, 11);
    const auto right = pinkNoise (total, 12, 0.5f);

    for (int order : { 2, 5, 6, 10 })
    {
        SCOPED_TRACE (order);
        BesselBandPass vector ({ 48000.0, order, 900.0, 300.0 });
        BesselBandPass portable ({ 48000.0, order, 900.0, 300.0 });
        portable.setVectorPathEnabled (false);

        auto l1 = left, r1 = right, l2 = left, r2 = right;
        std::vector<float> f1l (total), f1r (total), f2l (total), f2r (total);
        int calls1 = 0, calls2 = 0;
        for (int start = 0; start < total; start += block)
        {
            if (start == 2 * block) // a glide over the next few blocks
            {
                vector.setParameter (Id::centreFrequency, 2500.0);
                portable.setParameter (Id::centreFrequency, 2500.0);
            }

            const bool fused1 = vector.processSteadyAlongside (left.data() + start, right.data() + start, f1l.data() + start,
                                                               f1r.data() + start, block, [&] (int) { ++calls1; });
            const bool fused2 = portable.processSteadyAlongside (left.data() + start, right.data() + start, f2l.data() + start,
                                                                 f2r.data() + start, block, [&] (int) { ++calls2; });
            ASSERT_EQ (fused1, fused2);
            if (! fused1)
            {
                vector.process (l1.data() + start, r1.data() + start, block);
                portable.process (l2.data() + start, r2.data() + start, block);
            }
        }
        EXPECT_EQ (calls1, calls2);
        if (order == BesselBandPass::bandPassSteadyOrder)
        {
            EXPECT_GT (calls1, 0); // the fused loop ran once the glide was over
        }

        double energy = 0.0;
        for (size_t i = 0; i < (size_t) total; ++i)
        {
            ASSERT_NEAR ((double) l1[i], (double) l2[i], 1.0e-12) << i;
            ASSERT_NEAR ((double) r1[i], (double) r2[i], 1.0e-12) << i;
            ASSERT_NEAR ((double) f1l[i], (double) f2l[i], 1.0e-12) << i;
            ASSERT_NEAR ((double) f1r[i], (double) f2r[i], 1.0e-12) << i;
            energy += (double) l1[i] * l1[i] + (double) f1l[i] * f1l[i];
        }
        EXPECT_GT (energy, 1.0); // the band passed something: equal silence proves nothing
    }
}
} // namespace bessel_band_pass_test
