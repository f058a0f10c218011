/*
 * Checks the compressor's side-chain gain computer against a plain per-sample restatement of it,
 * bit for bit. ReferenceGainComputer keeps its own smoothed phase and curve gain, reads the
 * compressor's public timing and curve fields, and writes the same per-sample gain reduction in
 * dB. The test feeds both the same 1000-sample chunks of a synthetic detector signal at several
 * rates, thresholds and ratios.
 */
#include "Compressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** The gain computer exactly as its definition reads, every power and logarithm taken each sample. */
struct ReferenceGainComputer
{
    // g is the last curve gain (linear), r the smoothed phase, h the largest attack overshoot in
    // dB, with -1 meaning no attack is under way.
    float g = 1.0f, r = 1.0f, h = -1.0f;

    void run (const orvane::Compressor<float>& c, const float* left, const float* right, int n, float* out)
    {
        for (int k = 0; k < n; ++k)
        {
            float gPrev = std::isfinite (g) ? g : 1.0f;
            // Maps the previous gain into the phase domain r lives in; out converts back with sin
            // (r pi / 2).
            const float a = std::asin (gPrev) * 0.63661975f;
            // Negative when r sits below the target phase, i.e. more reduction than the curve
            // asks: that case releases, the rest attacks.
            const float d = 20.0f * std::log10 (r / a);
            float coefficient;
            if (d < 0.0f)
            {
                h = -1.0f;
                // With releaseSamples at fs / 20 (2205 at 44.1 kHz), one second multiplies r by
                // 10^(0.05 * 20) = 10, i.e. 20 dB per second.
                coefficient = std::pow (10.0f, 0.05f / c.releaseSamples);
            }
            else
            {
                const float overshoot = std::isfinite (d) ? d : 1.0f;
                // h only grows during an attack, so one attack keeps the coefficient of its
                // biggest overshoot.
                h = (h == -1.0f) ? overshoot : std::max (overshoot, h);
                coefficient = 1.0f - std::pow (0.25f / std::max (0.5f, h), c.attackExponent);
            }

            const float s = std::max (std::abs (left[k]), std::abs (right[k]));
            float curve = 1.0f;
            // Levels under the 1e-4 floor or the threshold keep a curve gain of 1, no reduction.
            if (! (s < 9.99999975e-5f || s < c.thresholdLinear))
                curve = std::pow (10.0f, (c.thresholdDb + (20.0f * std::log10 (s) - c.thresholdDb) * c.slope) * 0.05f) / s;

            // A rise in curve gain is followed by a fraction of the gap, at least that of 2 dB; a
            // fall is taken at once.
            if (curve > gPrev)
            {
                const float level = 20.0f * std::log10 (curve);
                const float v = level > -2.0f ? 2.0f : -level;
                g = gPrev + (curve - gPrev) * (std::pow (10.0f, v * c.releaseMultiplier * 0.05f) - 1.0f);
            }
            else
            {
                g = curve;
            }
            g = std::min (g, 1.0f);
            if (! std::isfinite (g))
                g = 1.0f;

            // Attack moves r toward a; release multiplies r, capped at 1.
            if (coefficient < 1.0f)
                r = r + (a - r) * coefficient;
            else
                r = std::min (r * coefficient, 1.0f);

            out[k] = 20.0f * std::log10 (std::sin (r * 1.5707964f));
        }
    }
};

/** Bursts, silences, slow swells and single spikes: attack, hold, release and rises of every size. */
std::vector<float> detectorSignal (int n, int seed)
{
    std::vector<float> x ((size_t) n);
    uint32_t state = (uint32_t) seed * 2654435761u + 1u;
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = (float) (state >> 8) / 16777216.0f * 2.0f - 1.0f;
        // 3000-sample phases cycle through a 0.9 burst, silence, a linear swell from 0 and a 0.02
        // floor; a unit spike lands every 7919 samples, sample 0 included.
        const int phase = (i / 3000) % 4;
        const float envelope = phase == 0 ? 0.9f : phase == 1 ? 0.0f : phase == 2 ? (float) (i % 3000) / 3000.0f : 0.02f;
        x[(size_t) i] = envelope * noise + (i % 7919 == 0 ? 1.0f : 0.0f);
    }
    return x;
}

TEST (CompressorAgainstItsDefinition, SameGainReductionSampleForSample)
{
    const struct { double fs; float thresholdDb, ratio; } cases[] = {
        { 44100.0, -20.0f, 4.0f }, { 48000.0, -40.0f, 8.0f }, { 96000.0, -6.0f, 1.5f }, { 44100.0, -3.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        orvane::Compressor<float> compressor;
        compressor.prepare (c.fs);
        compressor.setRatio (c.ratio);
        compressor.setThreshold (c.thresholdDb);

        const int n = 24000;
        const auto left = detectorSignal (n, 1);
        const auto right = detectorSignal (n, 2);
        std::vector<float> fast ((size_t) n), reference ((size_t) n);
        ReferenceGainComputer ref;

        // Same chunks for both, so each carries its state across the 1000-sample boundaries.
        for (int start = 0; start < n; start += 1000)
        {
            compressor.detectorLeft = left.data() + start;
            compressor.detectorRight = right.data() + start;
            compressor.processSideChain (1000, fast.data() + start);
            ref.run (compressor, left.data() + start, right.data() + start, 1000, reference.data() + start);
        }

        EXPECT_EQ (fast, reference) << c.thresholdDb << " dB, " << c.ratio << ":1 at " << c.fs;
        // Guards against a case that never compresses and so matches trivially.
        EXPECT_LT (*std::min_element (reference.begin(), reference.end()), -1.0f) << "the case must reduce";
    }
}
} // namespace
