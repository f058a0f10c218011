/*
 * Tests a level smoother that takes a rate and an attack and release time in prepare, and turns
 * them into per-step coefficients. process follows any rise at once and falls toward a lower input
 * by the release factor. A parameterised suite checks the coefficients for each listed user, from
 * per-sample analyser bins to 60 Hz meter ticks. Two plain tests check the 10 % time selector and
 * the step response.
 */
#include "LevelSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct CoefficientCase
{
    const char* user;
    float rate;
    double attackMs;
    double releaseMs;
    float expectedRelease;
};

// gtest prints a parameter with this operator in failure messages, so a failing case shows its
// user's name.
std::ostream& operator<< (std::ostream& os, const CoefficientCase& c) { return os << c.user; }

class LevelSmootherCoefficients : public testing::TestWithParam<CoefficientCase> {};

TEST_P (LevelSmootherCoefficients, MatchTheTimesOfTheirUsers)
{
    const auto& c = GetParam();
    LevelSmoother smoother;
    smoother.prepare (c.rate, c.attackMs, c.releaseMs);

    EXPECT_EQ (smoother.sampleRate, c.rate);
    EXPECT_EQ (smoother.attackCoefficient, 0.0f) << "rises must be taken at once";
    // Every expected value here matches exp(−1 / (rate × release in seconds)). For example, 60 Hz
    // with 10 ms gives exp(−1.667) ≈ 0.18898, and 44.1 kHz with 5 ms gives exp(−1/220.5) ≈
    // 0.99548.
    EXPECT_NEAR (smoother.releaseCoefficient, c.expectedRelease, 1.0e-7f);
}

INSTANTIATE_TEST_SUITE_P (Users, LevelSmootherCoefficients, testing::Values (
    CoefficientCase { "analyser bins at 44.1 kHz", 44100.0f, 1.0e-6, 5.0, 0.99547660f },
    CoefficientCase { "analyser bins at 48 kHz", 48000.0f, 1.0e-6, 5.0, 0.99584336f },
    CoefficientCase { "analyser bins at 96 kHz", 96000.0f, 1.0e-6, 5.0, 0.99791952f },
    CoefficientCase { "band meter per tick", 60.0f, 0.0, 10.0, 0.18897878f },
    CoefficientCase { "meter view peak marker", 60.0f, 0.001, 200.0, 0.92006952f },
    CoefficientCase { "meter view bar", 60.0f, 0.001, 100.0, 0.84652793f }));

TEST (LevelSmoother, TenPercentSelectorUsesItsOwnNumerator)
{
    LevelSmoother smoother;
    // Selects the 10 % rule: the coefficient raised to rate × time gives 0.1. Here that is 100 Hz
    // × 1 s = 100 steps, so the coefficient is ≈ 0.9772.
    smoother.useTimeConstant = false;
    smoother.prepare (100.0f, 0.0, 1000.0);

    // 100 steps to fall to 10 %.
    EXPECT_NEAR (std::pow ((double) smoother.releaseCoefficient, 100.0), 0.1, 1.0e-5);
}

TEST (LevelSmoother, RisesAtOnceAndFallsByTheReleaseFactor)
{
    LevelSmoother smoother;
    smoother.prepare (60.0f, 0.0, 10.0);

    EXPECT_FLOAT_EQ (smoother.process (0.5f), 0.5f);
    // With input 0, the state of 0.5 falls to 0.5 × c.
    EXPECT_FLOAT_EQ (smoother.process (0.0f), 0.5f * smoother.releaseCoefficient);
    EXPECT_FLOAT_EQ (smoother.process (0.2f), 0.2f) << "a rise above the state is taken at once";

    const auto before = smoother.state;
    // A fall moves toward the input rather than toward zero. From state s, input x gives (s − x) ×
    // c + x.
    EXPECT_FLOAT_EQ (smoother.process (0.1f), (before - 0.1f) * smoother.releaseCoefficient + 0.1f);
}

} // namespace
