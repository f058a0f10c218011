/*
 * Evaluates H(z) on the unit circle by putting z^-1 = e^(-jw), with w = 2 pi f, into numerator and
 * denominator.
 */
#include "Biquad.h"

#include <cmath>

namespace orvane::dsp
{
std::complex<double> Biquad::response (double cyclesPerSample) const noexcept
{
    const double w = 2.0 * M_PI * cyclesPerSample;
    const std::complex<double> z1 (std::cos (w), -std::sin (w)); // z^-1 on the unit circle
    const auto z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}
} // namespace orvane::dsp
