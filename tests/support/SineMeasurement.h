#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace orvane::test
{
/** Least-squares amplitude of a sinusoid of known frequency (cycles per sample) in a signal: fits
    a sin + b cos, so the window need not hold whole periods. */
inline double sineAmplitude (const float* data, int numSamples, double cyclesPerSample, int firstIndex = 0)
{
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = 2.0 * M_PI * cyclesPerSample * (firstIndex + i);
        const double s = std::sin (phase), c = std::cos (phase), x = data[i];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        xs += x * s;
        xc += x * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    return std::hypot (a, b);
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

/** A stereo in-place process over a block. */
using StereoProcess = std::function<void (float*, float*, int)>;

struct StereoGain
{
    double leftDb, rightDb;
};

/** Feeds a sine of the given frequency (amplitude 0.5 left, 0.25 right) through process in blocks of
    blockSize, lets it settle for settleSeconds and returns the gain of each channel over the next
    measureSeconds. */
inline StereoGain measureStereoGainDb (const StereoProcess& process, double frequency, double sampleRate,
                                       double settleSeconds = 0.5, double measureSeconds = 0.25, int blockSize = 256)
{
    const int settle = (int) (settleSeconds * sampleRate);
    const int measure = (int) (measureSeconds * sampleRate);
    const int total = settle + measure;
    const double cycles = frequency / sampleRate;

    std::vector<float> left ((size_t) total), right ((size_t) total);
    for (int i = 0; i < total; ++i)
    {
        const double s = std::sin (2.0 * M_PI * cycles * i);
        left[(size_t) i] = (float) (0.5 * s);
        right[(size_t) i] = (float) (0.25 * s);
    }

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        process (left.data() + start, right.data() + start, n);
    }

    return { toDb (sineAmplitude (left.data() + settle, measure, cycles, settle) / 0.5),
             toDb (sineAmplitude (right.data() + settle, measure, cycles, settle) / 0.25) };
}

/** Left-channel gain in dB; see measureStereoGainDb. */
inline double measureGainDb (const StereoProcess& process, double frequency, double sampleRate,
                             double settleSeconds = 0.5, double measureSeconds = 0.25)
{
    return measureStereoGainDb (process, frequency, sampleRate, settleSeconds, measureSeconds).leftDb;
}
} // namespace orvane::test
