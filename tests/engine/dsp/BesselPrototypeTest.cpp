#include "BesselPrototype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using orvane::dsp::BesselPrototype;
using Complex = std::complex<double>;

namespace
{
double factorial (int n)
{
    double r = 1.0;
    for (int i = 2; i <= n; ++i)
        r *= i;
    return r;
}

// Coefficients of the monic polynomial with all poles of an order (conjugates included), lowest first.
std::vector<double> monicPolynomial (int order)
{
    std::vector<Complex> coeffs { 1.0 };
    auto multiplyBy = [&] (Complex root)
    {
        std::vector<Complex> next (coeffs.size() + 1, 0.0);
        for (size_t i = 0; i < coeffs.size(); ++i)
        {
            next[i + 1] += coeffs[i];
            next[i] -= root * coeffs[i];
        }
        coeffs = next;
    };

    const Complex* poles = BesselPrototype::getPoles (order);
    for (int i = 0; i < BesselPrototype::getNumListedPoles (order); ++i)
    {
        multiplyBy (poles[i]);
        if (poles[i].imag() != 0.0)
            multiplyBy (std::conj (poles[i]));
    }

    std::vector<double> real;
    for (auto c : coeffs)
        real.push_back (c.real());
    return real;
}
} // namespace

class BesselPrototypeOrder : public testing::TestWithParam<int>
{
};

// The tabulated poles are the roots of the reverse Bessel polynomial of their order, scaled so that
// the magnitude is -3 dB at 1 rad/s: a wrong digit anywhere in the table breaks one of these.
TEST_P (BesselPrototypeOrder, PolesAreTheScaledBesselPolynomialRoots)
{
    const int n = GetParam();
    const auto p = monicPolynomial (n);
    ASSERT_EQ ((int) p.size(), n + 1);

    // Reverse Bessel polynomial theta_n(s) = sum a_k s^k.
    std::vector<double> a ((size_t) n + 1);
    for (int k = 0; k <= n; ++k)
        a[(size_t) k] = factorial (2 * n - k) / (std::pow (2.0, n - k) * factorial (k) * factorial (n - k));

    // theta_n(wc s) / (a_n wc^n) is monic with the same roots; wc follows from the constant term.
    const double wc = std::pow (a[0] / (a[(size_t) n] * p[0]), 1.0 / n);
    for (int k = 0; k <= n; ++k)
        EXPECT_NEAR (p[(size_t) k] / (a[(size_t) k] * std::pow (wc, k) / (a[(size_t) n] * std::pow (wc, n))), 1.0, 1e-12)
            << "coefficient " << k;

    // |H(j)|^2 = p0^2 / |P(j)|^2 = 1/2.
    Complex atJ = 0.0;
    for (int k = n; k >= 0; --k)
        atJ = atJ * Complex (0.0, 1.0) + p[(size_t) k];
    EXPECT_NEAR (p[0] * p[0] / std::norm (atJ), 0.5, 1e-12);

    const Complex* poles = BesselPrototype::getPoles (n);
    for (int i = 0; i < BesselPrototype::getNumListedPoles (n); ++i)
    {
        EXPECT_LT (poles[i].real(), 0.0);
        EXPECT_GE (poles[i].imag(), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Orders, BesselPrototypeOrder, testing::Range (1, BesselPrototype::maxOrder + 1));
