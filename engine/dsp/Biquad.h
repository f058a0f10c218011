#pragma once

#include <complex>

namespace orvane::dsp
{
/** One second-order section's coefficient set, normalised so that a0 = 1:
    H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
    A first-order section is a biquad with b2 = a2 = 0. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    /** Complex response at a frequency in cycles per sample (1 is the sample rate). */
    std::complex<double> response (double cyclesPerSample) const noexcept;
};
} // namespace orvane::dsp
