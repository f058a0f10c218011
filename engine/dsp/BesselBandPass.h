#pragma once

#include "Biquad.h"
#include "PortableDoublePair.h"
#include "Sse2DoublePair.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

namespace orvane::dsp
{
/** A two-channel Bessel band-pass in direct form II: the Bessel low-pass prototype of the given order
    (magnitude-normalised, -3 dB at 1 rad/s) taken to a band-pass whose -3 dB edges lie at
    centre - bandwidth/2 and centre + bandwidth/2 (prewarped, so the edges are exact after the bilinear
    transform). The response is 0 dB at the geometric centre of the prewarped edges. A prototype of
    order N gives N second-order sections, each with zeros at DC and Nyquist.

    Changes of the centre frequency or the bandwidth glide linearly, in Hz, over glideLength samples
    of processing from wherever the previous glide had got to; a change of sample rate or order takes
    effect at once. During a glide the sections are designed exactly every redesignInterval samples
    and their coefficients move linearly in between (1 designs every sample). Each section's
    denominator moves inside the triangle of stable second-order sections, which is convex, so the
    in-between sections are stable too.

    Allocates nothing. Channel states are kept in double precision. */
class BesselBandPass
{
public:
    static constexpr int maxOrder = 10;
    static constexpr int glideLength = 2050;
    static constexpr int defaultRedesignInterval = 16;
    /** The order whose paths run side by side in registers (the detector's). */
    static constexpr int bandPassSteadyOrder = 6;

    struct Parameters
    {
        double sampleRate = 44100.0;
        int order = 6;
        double centreFrequency = 500.0;
        double bandwidth = 100.0;
    };

    enum class ParameterId
    {
        sampleRate,
        order,
        centreFrequency,
        bandwidth
    };

    /** Designed at once for the given (or the default) parameters, without a glide. */
    BesselBandPass() noexcept;
    explicit BesselBandPass (const Parameters& initial, int redesignInterval = defaultRedesignInterval) noexcept;

    /** Sets one parameter. A sample rate that is not a positive finite number and a frequency that is
        not finite are ignored; the order is limited to 1..maxOrder. Setting a frequency to the value it
        already targets does nothing. */
    void setParameter (ParameterId id, double value) noexcept;

    /** Sets all parameters, as setParameter would one after the other. */
    void setParameters (const Parameters& p) noexcept;

    /** The parameters set last (the glide's target). */
    const Parameters& getParameters() const noexcept { return target; }

    /** Centre frequency and bandwidth where the glide has got to. */
    double getCurrentCentreFrequency() const noexcept;
    double getCurrentBandwidth() const noexcept;

    bool isGliding() const noexcept { return glideDone < glideLength; }
    int getRemainingGlideSamples() const noexcept { return glideLength - glideDone; }

    /** Filters both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The detector's steady state, fast: filters inLeft/inRight into outLeft/outRight (which may be
        the same buffers) and calls alongside (k) within the same loop, after sample k has been read,
        so that independent work overlaps the filter's recursion. Output samples that are not finite
        are written as 0. Returns false and does nothing while a glide runs or unless the design is
        the detector's order 6. */
    template <typename Alongside>
    bool processSteadyAlongside (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                 int numSamples, Alongside&& alongside) noexcept;

    /** Clears both channel states; the design and the glide stay. */
    void reset() noexcept;

    /** Ends a running glide at once: the design jumps to the target parameters. */
    void finishGlide() noexcept;

    /** Complex response of the sections in use at a frequency in cycles per sample. */
    std::complex<double> response (double cyclesPerSample) const noexcept;

    int getNumSections() const noexcept { return numSections; }

    /** Whether this build has the vector form of the order-6 paths (SSE2 on x86-64). */
    static constexpr bool hasVectorPath = ORVANE_HAS_SSE2 != 0;

    /** The order-6 paths run in vector form where the build has it (the default), otherwise in the
        portable form, which gives the same samples: a switch for comparing the two. */
    void setVectorPathEnabled (bool shouldUseVectorPath) noexcept { vectorPath = shouldUseVectorPath && hasVectorPath; }

private:
    // Numerator gain * (1 - z^-2) over 1 + a1 z^-1 + a2 z^-2.
    struct Section
    {
        double gain = 0.0, a1 = 0.0, a2 = 0.0;
    };

    struct ChannelState
    {
        double w1 = 0.0, w2 = 0.0;
    };

    double glidePosition (double samplesDone) const noexcept;
    void design (double centre, double bandwidth, Section* out) noexcept;
    void designAt (double samplesDone, Section* out) noexcept;
    template <bool ramp>
    void processRun (float* left, float* right, int numSamples) noexcept;
    template <typename Pair>
    void processRampSideBySide (float* left, float* right, int numSamples) noexcept;
    template <typename Pair, typename Alongside>
    void processSteadySideBySide (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                  int numSamples, Alongside& alongside) noexcept;
    void restartGlide() noexcept;

    Parameters target;
    double startCentre = 500.0, startBandwidth = 100.0;
    int glideDone = glideLength;
    int redesignInterval = defaultRedesignInterval;
    bool vectorPath = hasVectorPath;

    int numSections = 0;
    Section sections[maxOrder];
    Section steps[maxOrder];   // per-sample change of each section during a glide run
    Section runEnd[maxOrder];  // the exact design a glide run ends on
    ChannelState left[maxOrder];
    ChannelState right[maxOrder];
};

template <typename Alongside>
bool BesselBandPass::processSteadyAlongside (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                             int numSamples, Alongside&& alongside) noexcept
{
    if (isGliding() || numSections != bandPassSteadyOrder)
        return false;

   #if ORVANE_HAS_SSE2
    if (vectorPath)
    {
        processSteadySideBySide<Sse2DoublePair> (inLeft, inRight, outLeft, outRight, numSamples, alongside);
        return true;
    }
   #endif
    processSteadySideBySide<PortableDoublePair> (inLeft, inRight, outLeft, outRight, numSamples, alongside);
    return true;
}

template <typename Pair, typename Alongside>
void BesselBandPass::processSteadySideBySide (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                              int numSamples, Alongside& alongside) noexcept
{
    constexpr int n = bandPassSteadyOrder;

    // Both channels side by side, every state in registers for the block. The sections' gains are
    // applied once, as their product, at the end of the cascade: the same filter, five
    // multiplications fewer on the path each sample has to wait for.
    // Without the gains before it, a section's states are those of the general path divided by the
    // product of those gains (scale): they are taken over and handed back in that form.
    Pair a1[n], a2[n], w1[n], w2[n];
    double scale[n];
    double totalGain = 1.0;
    for (int s = 0; s < n; ++s)
    {
        scale[s] = totalGain;
        totalGain *= sections[s].gain;
        const Pair inverse = Pair::both (scale[s] != 0.0 ? 1.0 / scale[s] : 0.0);
        a1[s] = Pair::both (sections[s].a1);
        a2[s] = Pair::both (sections[s].a2);
        w1[s] = Pair::of (left[s].w1, right[s].w1) * inverse;
        w2[s] = Pair::of (left[s].w2, right[s].w2) * inverse;
    }

    const Pair g = Pair::both (totalGain);
    for (int i = 0; i < numSamples; ++i)
    {
        Pair x = Pair::of ((double) inLeft[i], (double) inRight[i]);
        alongside (i);

        for (int s = 0; s < n; ++s)
        {
            const Pair w = (x - a1[s] * w1[s]) - a2[s] * w2[s];
            x = w - w2[s];
            w2[s] = w1[s];
            w1[s] = w;
        }

        const Pair y = g * x;
        const float outL = y.getLeftFloat();
        const float outR = y.getRightFloat();
        outLeft[i] = std::isfinite (outL) ? outL : 0.0f;
        outRight[i] = std::isfinite (outR) ? outR : 0.0f;
    }

    for (int s = 0; s < n; ++s)
    {
        const Pair back = Pair::both (scale[s]);
        const Pair v1 = w1[s] * back;
        const Pair v2 = w2[s] * back;
        left[s].w1 = v1.getLeft();
        right[s].w1 = v1.getRight();
        left[s].w2 = v2.getLeft();
        right[s].w2 = v2.getRight();
    }
}

} // namespace orvane::dsp
