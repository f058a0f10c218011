/*
 * Keeps each band's magnitude curve and their sum, recomputing only what changed. update refreshes
 * the engine's display filters, and updateBand then compares each filter's key with the one its
 * curve came from. A dynamic band gets a second curve from dynamicScratch at its present gain.
 * computeSum adds the curves of the bands taking part.
 */
#include "DisplayResponses.h"

DisplayResponses::FilterKey DisplayResponses::FilterKey::of (const EQBandFilter& f) noexcept
{
    FilterKey k;
    k.type = f.type;
    k.order = f.order;
    k.frequency = f.frequency;
    k.q = f.q;
    k.gainDb = f.gainDb;
    k.sampleRate = f.sampleRate;
    return k;
}

bool DisplayResponses::FilterKey::operator== (const FilterKey& o) const noexcept
{
    return type == o.type && order == o.order && frequency == o.frequency && q == o.q
           && gainDb == o.gainDb && sampleRate == o.sampleRate;
}

DisplayResponses::DisplayResponses()
{
    setNumPoints (numPoints);
}

void DisplayResponses::setNumPoints (int newNumPoints)
{
    // Clamping keeps numPoints within what getMagnitudeResponse can fill, so the copies below
    // never read past its buffer.
    numPoints = juce::jlimit (1, EQBandFilter::responseCapacity, newNumPoints);
    sum.assign ((size_t) numPoints, 0.0f);
    sumValid = false;

    for (auto& b : bands)
    {
        b.response.assign ((size_t) numPoints, 0.0f);
        b.dynamicResponse.assign ((size_t) numPoints, 0.0f);
        // Marking every curve invalid forces a recompute at the next update, and the version bump
        // tells drawers that their cached paths are stale.
        b.valid = false;
        ++b.version;
    }
}

bool DisplayResponses::update (MultiEQ& engine)
{
    minFrequency = engine.minFrequency;
    frequencyRatio = engine.frequencyRatio;
    // The display filters must be refreshed before their keys are read, or a change would show up
    // only one update later.
    engine.refreshDisplayFilters();

    bool changed = false;
    bool sumStale = ! sumValid;

    for (int b = 0; b < MultiEQ::numBands; ++b)
    {
        const bool curveChanged = updateBand (engine, b);
        changed = changed || curveChanged;

        auto& band = bands[(size_t) b];
        const auto i = (size_t) b;
        const bool inSum = engine.bandInUse[i].load (std::memory_order_relaxed)
                           && engine.bandEnabled[i].load (std::memory_order_relaxed);
        // The same test the engine's own summed response makes.
        const bool dynamic = inSum && engine.bandDynamicNow[i].load (std::memory_order_relaxed)
                             && engine.bandThreshold[i].load (std::memory_order_relaxed) < -0.001f;
        const float gain = engine.currentGainDb[i].load (std::memory_order_relaxed);

        // A band entering or leaving the sum, or switching between its static and dynamic curve,
        // changes the sum even when no curve changed.
        if (inSum != band.inSum || dynamic != band.dynamic)
            sumStale = true;
        else if (inSum && curveChanged)
            sumStale = true;

        // The dynamic curve follows the live gain, so it is rebuilt when that gain moves, when the
        // band has just turned dynamic, or when the filter itself changed.
        if (dynamic && (curveChanged || ! band.dynamic || gain != band.dynamicGain))
        {
            band.dynamicGain = gain;
            computeDynamic (engine.displayFilters[i], band);
            sumStale = true;
        }

        band.inSum = inSum;
        band.dynamic = dynamic;
    }

    if (sumStale)
        computeSum();

    // The sum can change with no band curve changing (a dynamic gain moved), so both flags count.
    return changed || sumStale;
}

bool DisplayResponses::updateBand (MultiEQ& engine, int b)
{
    auto& band = bands[(size_t) b];
    auto& filter = engine.displayFilters[(size_t) b];
    const auto key = FilterKey::of (filter);

    if (band.valid && key == band.key)
        return false;

    const auto* r = filter.getMagnitudeResponse (minFrequency, frequencyRatio, numPoints);
    std::copy (r, r + numPoints, band.response.begin());
    band.key = key;
    band.valid = true;
    ++band.version;
    return true;
}

void DisplayResponses::computeDynamic (const EQBandFilter& displayFilter, Band& band)
{
    auto& f = dynamicScratch;
    // The sample rate and order are set only when they differ, so an unchanged filter keeps its
    // state across calls.
    if (f.sampleRate != displayFilter.sampleRate)
        f.setSampleRate (displayFilter.sampleRate);
    f.type = displayFilter.type;
    f.frequency = displayFilter.frequency;
    f.q = displayFilter.q;
    f.gainDb = band.dynamicGain;
    if (f.order != displayFilter.order)
        f.setOrder (displayFilter.order);
    f.updateCoefficients();
    f.finishTransitions();

    const auto* r = f.getMagnitudeResponse (minFrequency, frequencyRatio, numPoints);
    std::copy (r, r + numPoints, band.dynamicResponse.begin());
}

void DisplayResponses::computeSum()
{
    std::fill (sum.begin(), sum.end(), 0.0f);

    for (const auto& band : bands)
    {
        // The curves are in dB, so adding them gives the response of the bands in series: +3 dB
        // and +2 dB at one point sum to +5 dB.
        if (! band.inSum)
            continue;

        const auto& r = band.dynamic ? band.dynamicResponse : band.response;
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += r[k];
    }

    sumValid = true;
}
