#pragma once

#include "BesselBandPass.h"
#include "ButterworthDesign.h"

#include <cmath>
#include <vector>

/** One equaliser filter of a band: its settings, the coefficient sets computed from them, the audio
    paths (a cascade of second-order sections for the cut types, a single biquad for the peak and
    shelf types, the Bessel band-pass for the detector) and the magnitude response the display draws.

    Steepness. The steepness list item "NdB" (N = 12 v, v = 1..8) is the promise of a Butterworth
    response of N dB per octave with -3 dB at the cutoff, that is a Butterworth low- or high-pass of
    order 2v. The cascade realises it as v second-order sections, section k with the Butterworth
    section Q 1 / (2 cos ((2k + 1) pi / (4v))), each section with its own coefficient set, taken from
    the same design that getMagnitudeResponse draws, so what is heard is what is shown.
    `order` and setOrder() count those sections: setOrder (v) gives a Butterworth of order 2v,
    6 * 2v dB per octave. Values outside 1..maxSections are clamped, so the cascade can never run past
    its ten sections. sectionsForSteepness() maps the steepness parameter's 1-based value to v;
    values without a list item go to the nearest item (0 gives "12dB", 9 and above "96dB").

    Jumps. How a band goes from one setting to another (a glide, a crossfade, waiting) is decided
    and run by BandTransition; this class is the filter at one setting.

    Threads. The object has one writer at a time: the audio thread owns the audio and detector
    filters, the message thread owns the display and threshold copies it draws from. Nothing here is
    atomic and nothing allocates after construction but the drawn response, at its first use;
    updateCoefficients() is cheap enough to run for every sample of a dynamic band. */
class EQBandFilter
{
public:
    enum FilterType
    {
        lowPass = 0,
        highPass = 1,
        lowShelf = 2,
        highShelf = 3,
        bandPass = 4,
        peak = 6
    };

    /** One second-order section: its coefficient set (a0 kept at 1) and the transposed-direct-form-II
        states of both channels. */
    struct Section
    {
        double b0, b1, b2, a0, a1, a2;
        double leftS1, leftS2, rightS1, rightS2;
    };

    static constexpr int maxSections = 10;
    static constexpr int maxSteepnessSections = 8; // the "96dB" item
    static constexpr int responseCapacity = 4096;
    static constexpr int bandPassOrder = 6;

    EQBandFilter();

    /** Recomputes the coefficient sets (and the matching design) from type, frequency, q, gainDb,
        sampleRate and order. Frequencies at or above Nyquist are held just below it inside the maths;
        the settings themselves keep their values. For bandPass it hands sample rate, centre and
        bandwidth (frequency / max (2q, 1)) to the band-pass design, which glides to them, and clears
        the band-pass's channel states. */
    void updateCoefficients() noexcept;

    /** Number of cascade sections, clamped to 1..maxSections. A change starts (or restarts) a
        crossfade of fadeLength samples from the current cascade to the new one, and designs the new
        cascade's sections at once. */
    void setOrder (int numSections) noexcept;

    /** A sample rate that is not a positive finite number is ignored. Sets the crossfade length to
        round (0.06 * sampleRate) samples. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Clears the cascade's section states and the single biquad's state. The crossfade's old
        cascade, the band-pass's state, the coefficient sets and the settings stay. */
    void reset() noexcept;

    /** One stereo sample through the cut cascade, crossfading while an order change runs. */
    void processCascadeSample (float& left, float& right) noexcept;

    /** One stereo sample through the single biquad (peak and shelves). A state that is no longer
        finite is cleared, so the filter recovers by itself. */
    void processBiquadSample (float& left, float& right) noexcept;

    /** One transposed-direct-form-II step of the single biquad for one channel. A state that is no
        longer finite is cleared, so the filter recovers by itself; an output that is not finite is 0. */
    static void biquadStep (float& sample, double& s1, double& s2,
                            double b0, double b1, double b2, double a1, double a2) noexcept
    {
        const double x = sample;
        const double y = b0 * x + s1;
        // Grouped so that only y waits on the previous sample: the recursion is what limits speed.
        s1 = (b1 * x + s2) - a1 * y;
        s2 = b2 * x - a2 * y;
        if (! (std::isfinite (s1) && std::isfinite (s2)))
            s1 = s2 = 0.0;
        const float out = (float) y;
        sample = std::isfinite (out) ? out : 0.0f;
    }

    /** Runs `run (step)` with the single biquad's coefficients and states held in locals, where
        step (left, right) is processBiquadSample() on them; the states are stored back afterwards.
        Callers that walk a block keep the recursion in registers instead of memory. */
    template <typename Run>
    void withBiquadSteps (Run&& run) noexcept
    {
        const double b0 = coefficients[0], b1 = coefficients[1], b2 = coefficients[2];
        const double a1 = coefficients[4], a2 = coefficients[5];
        double l1 = biquadState[0], l2 = biquadState[1], r1 = biquadState[2], r2 = biquadState[3];

        run ([&] (float& left, float& right) noexcept
        {
            biquadStep (left, l1, l2, b0, b1, b2, a1, a2);
            biquadStep (right, r1, r2, b0, b1, b2, a1, a2);
        });

        biquadState[0] = l1;
        biquadState[1] = l2;
        biquadState[2] = r1;
        biquadState[3] = r2;
    }

    /** processBiquadSample() over a block: the same result, with the states kept in registers. */
    void processBiquadBlock (float* left, float* right, int numSamples) noexcept;

    /** A dynamic band's block, after beginGainSweep(): sample k runs with the gain gainsDb[k], as
        setting gainDb, updateCoefficients() and processBiquadSample() would (to within a float
        sample's precision). The filter is left at the last gain. Peak and shelf types only. */
    void processGainSweepBlock (const float* gainsDb, float* left, float* right, int numSamples) noexcept;

    /** What a peak or shelf design takes from type, Q and frequency, fixed while only the gain moves. */
    struct GainShape
    {
        int type;
        double alpha, cosW;
    };

    /** The shape of the present type, frequency and Q. */
    GainShape currentGainShape() const noexcept;

    /** Sample k through the peak or shelf biquad of `shape` at the gain gainsDb[k]; `state` holds the
        left s1, left s2, right s1 and right s2 of the biquad before and after. What
        processGainSweepBlock() runs, for a band that is no longer a filter object of its own. */
    static void sweepGain (const GainShape& shape, const float* gainsDb, float* left, float* right, int numSamples,
                           double* state) noexcept;

    /** The detector: the band-pass design over two buffers in place. */
    void processBandPass (float* left, float* right, int numSamples) noexcept;

    /** One step of one section for a left and a right sample. States stay in double precision; one
        that is not finite is set to 0. */
    static void processStereoSample (Section& section, float& left, float& right) noexcept;

    /** Fills response[0 .. numPoints - 1] with the response in dB at numPoints log-spaced frequencies
        from minFrequency to minFrequency * frequencyRatio and returns it. numPoints is limited to
        1..responseCapacity. The array is overwritten by the next call. Only the display's filters
        draw, on the message thread: the array is made at their first call, so that the audio
        filters do not carry it. */
    const float* getMagnitudeResponse (double minFrequency, double frequencyRatio, int numPoints);

    /** A dynamic band moves only its gain from sample to sample: this does the work that depends
        on type, frequency and sample rate once, for processGainSweepBlock(). */
    void beginGainSweep() noexcept;

    /** Ends a running crossfade and band-pass glide at once, so the filter stands at its settings
        as if they had always been there (used when starting from rest). */
    void finishTransitions() noexcept;

    /** Cascade sections for the steepness parameter's 1-based value (item "NdB" is value N / 12). */
    static int sectionsForSteepness (int steepnessValue) noexcept;

    /** The detector's bandwidth for a band's frequency and Q: half the frequency per unit of Q, and
        never wider than the frequency itself. */
    static double bandPassBandwidth (double frequency, double q) noexcept { return frequency / std::fmax (2.0 * q, 1.0); }

    /** The low and high cuts: the types that run the cascade and have no gain. */
    static bool isCutType (int filterType) noexcept { return filterType == lowPass || filterType == highPass; }

    /** A band threshold below this (in dB) makes a peak or shelf band dynamic. */
    static constexpr float dynamicThresholdDb = -0.001f;
    static bool isDynamicThreshold (float thresholdDb) noexcept { return thresholdDb < dynamicThresholdDb; }

    int previousOrder = -1;
    int fadeFromOrder = -1;
    bool fadeActive = false;
    double fadeAlpha = 0.0;
    int fadeCounter = 0;
    int fadeLength = 200;
    double fadeStep = 0.005;
    double inverseSampleRate = 1.0 / 44100.0;
    int order = 1;
    orvane::dsp::BesselBandPass bandPassDesign;
    orvane::dsp::ButterworthDesign highPassDesign { orvane::dsp::ButterworthDesign::Kind::highPass };
    orvane::dsp::ButterworthDesign lowPassDesign { orvane::dsp::ButterworthDesign::Kind::lowPass };
    Section sections[maxSections] {};
    Section fadeSections[maxSections] {};
    std::vector<float> response; // responseCapacity entries once drawn
    int type = peak;
    double q = 1.0;
    double frequency = 100.0;
    double gainDb = 0.0;
    double sampleRate = 44100.0;
    double coefficients[6] {}; // b0, b1, b2, a0, a1, a2; a0 = 1 (for the cut types: the first section's)
    double biquadState[4] {};  // left s1, left s2, right s1, right s2

private:
    /** The normalised coefficient set (a0 = 1) of a peak or shelf biquad. */
    struct GainCoefficients
    {
        double b0, b1, b2, a1, a2;
    };

    GainShape gainShape (double sinW, double cosW) const noexcept;
    /** The peak and shelf designs, for a = 10^(dB/40) and its square root. */
    static GainCoefficients designGainBiquad (const GainShape& shape, double a, double sqrtA) noexcept;

    double coefficientSampleRate() const noexcept;
    void computeGainCoefficients (double sinW, double cosW) noexcept;

    double sweepSin = 0.0, sweepCos = 1.0;
    void designCascade (Section* target, int numSections) noexcept;
    void startCascadeFade (int fromOrder) noexcept;
    void clearSectionStates() noexcept;
    double sinCosOfFrequency (double& cosW) const noexcept;

};
