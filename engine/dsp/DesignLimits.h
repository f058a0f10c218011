#pragma once

#include <cmath>

namespace orvane::dsp
{
/** Bounds that keep every design well defined whatever the settings and the sample rate.
    A frequency at or above half the sample rate has no meaning for a digital filter (the bilinear
    prewarp would fold it back or blow up), so the coefficient maths works with a copy of each
    frequency held just below Nyquist; the stored settings keep the values they were given. */
struct DesignLimits
{
    /** Highest frequency, in cycles per sample, that any design is evaluated at. */
    static constexpr double maxNormalisedFrequency = 0.49;

    /** Lowest frequency, in cycles per sample, that a design is evaluated at. */
    static constexpr double minNormalisedFrequency = 1.0e-6;

    /** The frequency the coefficient maths uses for a requested one. Not-a-number gives the lowest
        frequency (std::fmax ignores a NaN argument). */
    static double limitFrequency (double frequencyHz, double sampleRate) noexcept
    {
        return std::fmin (std::fmax (frequencyHz, minNormalisedFrequency * sampleRate),
                          maxNormalisedFrequency * sampleRate);
    }
};
} // namespace orvane::dsp
