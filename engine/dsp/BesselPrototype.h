#pragma once

#include <complex>

namespace orvane::dsp
{
/** Poles of the analog Bessel low-pass prototypes of orders 1..10, normalised so that the magnitude
    is -3 dB at 1 rad/s (H(s) = prod(-p) / prod(s - p), unity at DC). Only the poles with a
    non-negative imaginary part are listed: each complex pole stands for itself and its conjugate,
    a real pole (imaginary part 0) for itself alone. Real poles come last. */
struct BesselPrototype
{
    static constexpr int maxOrder = 10;

    /** Listed poles of an order (1..maxOrder); their count is (order + 1) / 2. */
    static const std::complex<double>* getPoles (int order) noexcept;
    static int getNumListedPoles (int order) noexcept { return (order + 1) / 2; }
};
} // namespace orvane::dsp
