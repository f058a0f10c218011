#pragma once

#include "Biquad.h"

#include <complex>

namespace orvane::dsp
{
/** A digital Butterworth low-pass or high-pass design: the analog Butterworth of the given order,
    prewarped at the cutoff and taken through the bilinear transform, so the response is -3 dB at the
    cutoff and falls by 6 dB per octave per order. It is realised as second-order sections (one
    first-order section last when the order is odd); section k of an even order N has the Butterworth
    section Q 1 / (2 cos ((2k + 1) pi / (2N))).

    A design only describes a filter: its sections are copied by whoever runs audio through them.
    Every setter redesigns at once; nothing allocates. */
class ButterworthDesign
{
public:
    enum class Kind
    {
        lowPass,
        highPass
    };

    static constexpr int maxSections = 10;
    static constexpr int maxOrder = 2 * maxSections;

    explicit ButterworthDesign (Kind kind) noexcept;

    /** All parameters at once. The order is limited to 1..maxOrder; the cutoff is held below
        Nyquist inside the maths (DesignLimits). */
    void setup (double sampleRate, int order, double cutoffHz) noexcept;

    void setSampleRate (double sampleRate) noexcept;
    void setOrder (int order) noexcept;
    void setCutoffFrequency (double cutoffHz) noexcept;

    Kind getKind() const noexcept { return kind; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getOrder() const noexcept { return order; }
    double getCutoffFrequency() const noexcept { return cutoff; }

    int getNumSections() const noexcept { return numSections; }
    const Biquad& getSection (int index) const noexcept { return sections[index]; }

    /** Complex response at a frequency in cycles per sample. */
    std::complex<double> response (double cyclesPerSample) const noexcept;

    /** Writes the sections of a design into out (room for maxSections) and returns how many there
        are. Used where a cascade needs the coefficient sets of an order other than a design's own. */
    static int designSections (Kind kind, int order, double cutoffHz, double sampleRate, Biquad* out) noexcept;

private:
    void redesign() noexcept;

    Kind kind;
    double sampleRate = 44100.0;
    int order = 2;
    double cutoff = 1000.0;
    int numSections = 0;
    Biquad sections[maxSections];
};
} // namespace orvane::dsp
