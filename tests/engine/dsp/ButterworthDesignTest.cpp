#include "ButterworthDesign.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <complex>

using orvane::dsp::ButterworthDesign;

namespace
{
// The bilinear-transformed Butterworth: |H|^2 = 1 / (1 + (x)^(2N)), x = tan(pi f) / tan(pi fc) for the
// low-pass and its reciprocal for the high-pass.
double analyticDb (ButterworthDesign::Kind kind, int order, double cutoff, double frequency, double fs)
{
    double x = std::tan (M_PI * frequency / fs) / std::tan (M_PI * cutoff / fs);
    if (kind == ButterworthDesign::Kind::highPass)
        x = 1.0 / x;
    return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * order));
}

double designDb (const ButterworthDesign& d, double frequency)
{
    return 20.0 * std::log10 (std::abs (d.response (frequency / d.getSampleRate())));
}

struct DesignCase
{
    ButterworthDesign::Kind kind;
    int order;
    double cutoff;
    double sampleRate;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const DesignCase& c)
{
    return os << (c.kind == ButterworthDesign::Kind::lowPass ? "low pass" : "high pass") << " order " << c.order << ", "
              << c.cutoff << " Hz at " << c.sampleRate << " Hz";
}

class ButterworthDesignCases : public testing::TestWithParam<DesignCase>
{
};
} // namespace

TEST_P (ButterworthDesignCases, ResponseIsTheButterworthOfItsOrder)
{
    const auto c = GetParam();
    ButterworthDesign d (c.kind);
    d.setup (c.sampleRate, c.order, c.cutoff);

    EXPECT_EQ (d.getNumSections(), (c.order + 1) / 2);
    EXPECT_NEAR (designDb (d, c.cutoff), -10.0 * std::log10 (2.0), 1e-9);

    for (double ratio : { 0.125, 0.25, 0.5, 0.7, 0.9, 1.1, 1.5, 2.0, 4.0 })
    {
        const double f = c.cutoff * ratio;
        if (f >= 0.49 * c.sampleRate)
            continue;
        const double expected = analyticDb (c.kind, c.order, c.cutoff, f, c.sampleRate);
        if (expected < -250.0)
            continue;
        EXPECT_NEAR (designDb (d, f), expected, 1e-6) << "at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Designs, ButterworthDesignCases,
    testing::Values (DesignCase { ButterworthDesign::Kind::lowPass, 1, 1000.0, 44100.0 },
                     DesignCase { ButterworthDesign::Kind::lowPass, 2, 1000.0, 48000.0 },
                     DesignCase { ButterworthDesign::Kind::lowPass, 5, 50.0, 96000.0 },
                     DesignCase { ButterworthDesign::Kind::lowPass, 16, 18000.0, 44100.0 },
                     DesignCase { ButterworthDesign::Kind::lowPass, 20, 2000.0, 48000.0 },
                     DesignCase { ButterworthDesign::Kind::highPass, 1, 20.0, 44100.0 },
                     DesignCase { ButterworthDesign::Kind::highPass, 4, 1000.0, 44100.0 },
                     DesignCase { ButterworthDesign::Kind::highPass, 7, 300.0, 48000.0 },
                     DesignCase { ButterworthDesign::Kind::highPass, 16, 20.0, 96000.0 },
                     DesignCase { ButterworthDesign::Kind::highPass, 20, 5000.0, 44100.0 }));

TEST (ButterworthDesign, SectionsOfAnEvenOrderCarryTheButterworthSectionQs)
{
    // Section k of order N = 2v has Q = 1 / (2 cos ((2k + 1) pi / (4v))). For the prewarped section
    // s^2 + s/Q + 1 the bilinear transform gives a2 = (1 - K/Q + K^2) / (1 + K/Q + K^2), K = tan (pi fc),
    // so K/Q = (1 + K^2) (1 - a2) / (1 + a2).
    const double fs = 48000.0, fc = 1000.0;
    const double k = std::tan (M_PI * fc / fs);
    for (int v = 1; v <= ButterworthDesign::maxSections; ++v)
    {
        ButterworthDesign d (ButterworthDesign::Kind::highPass);
        d.setup (fs, 2 * v, fc);
        ASSERT_EQ (d.getNumSections(), v);
        for (int j = 0; j < v; ++j)
        {
            const double a2 = d.getSection (j).a2;
            const double kOverQ = (1.0 + k * k) * (1.0 - a2) / (1.0 + a2);
            EXPECT_NEAR (k / kOverQ, 1.0 / (2.0 * std::cos ((2 * j + 1) * M_PI / (4.0 * v))), 1e-9)
                << "v " << v << " section " << j;
        }
    }
}

TEST (ButterworthDesign, OrderIsLimitedToTenSections)
{
    ButterworthDesign d (ButterworthDesign::Kind::lowPass);
    d.setup (44100.0, 99, 1000.0);
    EXPECT_EQ (d.getOrder(), ButterworthDesign::maxOrder);
    EXPECT_EQ (d.getNumSections(), ButterworthDesign::maxSections);
    d.setOrder (0);
    EXPECT_EQ (d.getOrder(), 1);
    EXPECT_EQ (d.getNumSections(), 1);
}

TEST (ButterworthDesign, CutoffAtOrAboveNyquistStaysAStableDesign)
{
    for (auto kind : { ButterworthDesign::Kind::lowPass, ButterworthDesign::Kind::highPass })
    {
        ButterworthDesign d (kind);
        d.setup (22050.0, 8, 20000.0); // Nyquist is 11025 Hz
        EXPECT_DOUBLE_EQ (d.getCutoffFrequency(), 20000.0);
        for (int j = 0; j < d.getNumSections(); ++j)
        {
            const auto& s = d.getSection (j);
            // Poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
            EXPECT_LT (std::abs (s.a2), 1.0);
            EXPECT_LT (std::abs (s.a1), 1.0 + s.a2);
        }
        // The design acts at 0.49 of the sample rate: -3 dB there.
        EXPECT_NEAR (designDb (d, 0.49 * 22050.0), -10.0 * std::log10 (2.0), 1e-9);
    }
}
