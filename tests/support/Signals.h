/*
 * Test signals and measures: sine and pink-noise buffers, RMS level and the decibel value of a
 * ratio.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace orvane::test
{
inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f, double phase = 0.0)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (phase + 2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
    return out;
}

inline double rms (const float* data, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * data[i];
    // An empty buffer gives 0 instead of dividing by zero. A sine of amplitude 0.5 gives about
    // 0.354.
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

inline double decibels (double ratio)
{
    // A ratio of 0.5 gives about -6.02 dB, and a ratio of 0 gives minus infinity.
    return 20.0 * std::log10 (ratio);
}

/** Pink noise (Paul Kellet's economy filter over white noise), deterministic for a seed. */
inline std::vector<float> pinkNoise (int numSamples, int seed, float amplitude = 0.25f)
{
    juce::Random r (seed);
    std::vector<float> out ((size_t) numSamples);
    double b0 = 0, b1 = 0, b2 = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        // Uniform white noise in [-1, 1), the same sequence for the same seed.
        const double white = r.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        // The three filter states plus a direct part of the white noise, scaled by a quarter and
        // then by amplitude.
        out[(size_t) i] = amplitude * (float) ((b0 + b1 + b2 + white * 0.1848) * 0.25);
    }
    return out;
}
} // namespace orvane::test
