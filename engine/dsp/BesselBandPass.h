#pragma once

#include "Biquad.h"

#include <complex>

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

    /** Clears both channel states; the design and the glide stay. */
    void reset() noexcept;

    /** Ends a running glide at once: the design jumps to the target parameters. */
    void finishGlide() noexcept;

    /** Complex response of the sections in use at a frequency in cycles per sample. */
    std::complex<double> response (double cyclesPerSample) const noexcept;

    int getNumSections() const noexcept { return numSections; }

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
    template <int numSectionsToRun>
    void processSteady (float* left, float* right, int numSamples) noexcept;
    void restartGlide() noexcept;

    Parameters target;
    double startCentre = 500.0, startBandwidth = 100.0;
    int glideDone = glideLength;
    int redesignInterval = defaultRedesignInterval;

    int numSections = 0;
    Section sections[maxOrder];
    Section steps[maxOrder];   // per-sample change of each section during a glide run
    Section runEnd[maxOrder];  // the exact design a glide run ends on
    ChannelState left[maxOrder];
    ChannelState right[maxOrder];
};
} // namespace orvane::dsp
