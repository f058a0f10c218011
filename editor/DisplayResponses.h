#pragma once

#include "MultiEQ.h"

#include <array>
#include <vector>

/** The dB responses the response display draws: each band's own curve (its display filter at the
    band's gain) and the summed response of the bands in use and enabled, dynamic bands at the gain
    they ran with last.

    Recomputing sixteen responses for every paint costs more than the paint itself, so each curve
    is kept and recomputed only when what it depends on changed: the display filter's type,
    frequency, Q, gain, order and sample rate for a band's own curve; for the sum, which bands take
    part and, for a dynamic band, its present gain. Comparing those values rather than listening
    for changes means no change is missed, whoever made it. Message thread only. */
class DisplayResponses
{
public:
    DisplayResponses();

    /** Points per curve, held to 1..EQBandFilter::responseCapacity; every curve is recomputed at
        the next update. */
    void setNumPoints (int numPoints);
    int getNumPoints() const noexcept { return numPoints; }

    /** Brings the display filters and every curve up to date; returns whether any curve changed. */
    bool update (MultiEQ& engine);

    /** Band b's own curve: getNumPoints() dB values. */
    const float* getBandResponse (int band) const noexcept { return bands[(size_t) band].response.data(); }

    /** Counts the recomputations of band b's own curve, so that what is drawn from it can be kept
        until it changes. */
    juce::uint32 getBandVersion (int band) const noexcept { return bands[(size_t) band].version; }

    /** The summed curve: getNumPoints() dB values. */
    const float* getSummedResponse() const noexcept { return sum.data(); }

private:
    struct FilterKey
    {
        int type = -1, order = 0;
        double frequency = 0.0, q = 0.0, gainDb = 0.0, sampleRate = 0.0;

        static FilterKey of (const EQBandFilter& f) noexcept;
        bool operator== (const FilterKey& other) const noexcept;
    };

    struct Band
    {
        FilterKey key;
        bool valid = false;
        juce::uint32 version = 0;
        bool inSum = false;
        bool dynamic = false;
        float dynamicGain = 0.0f;
        std::vector<float> response, dynamicResponse;
    };

    bool updateBand (MultiEQ& engine, int band);
    void computeDynamic (const EQBandFilter& displayFilter, Band& band);
    void computeSum();

    int numPoints = 500;
    bool sumValid = false;
    std::array<Band, MultiEQ::numBands> bands;
    std::vector<float> sum;
    double minFrequency = 15.0, frequencyRatio = 35000.0 / 15.0;
    EQBandFilter dynamicScratch;
};
