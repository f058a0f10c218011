#include "BandVoice.h"

#include <algorithm>
#include <cmath>

void BandVoice::replaceNonFinite (float* data, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        if (! std::isfinite (data[k]))
            data[k] = 0.0f;
}

void BandVoice::copyFrom (const BandVoice& other) noexcept
{
    // The audio filters never draw, so their response arrays are empty and the copy allocates nothing.
    *filter = *other.filter;
    *detector = *other.detector;
    *compressor = *other.compressor;
}

void BandVoice::startFromRest (const BandSetup& setup, bool keepCompressor, bool detectorFromRest) noexcept
{
    auto& f = *filter;
    f.type = setup.type;
    f.frequency = setup.frequency;
    f.q = setup.q;
    f.gainDb = setup.gainDb;
    f.setOrder (setup.sections);
    f.updateCoefficients();
    f.finishTransitions();
    f.reset();

    if (moveDetector (setup) || detectorFromRest)
    {
        // Gliding there would sweep the detector across everything in between, and a band answers
        // the louder middle of the spectrum: an expanding Q 20 shelf moved from 20 Hz to 20 kHz rose
        // 55 dB above both settings. From rest its level only rises to the new band's.
        detector->finishTransitions();
        detector->bandPassDesign.reset();
    }

    auto& c = *compressor;
    if (c.ratio != setup.ratio)
        c.setRatio (setup.ratio);
    c.setThreshold (setup.thresholdDb);
    if (! keepCompressor)
        c.resetState();
}

void BandVoice::retune (const BandSetup& setup, bool tuneFilter) noexcept
{
    auto& f = *filter;
    f.type = setup.type;
    if (f.order != setup.sections)
        f.setOrder (setup.sections);

    if (tuneFilter)
    {
        f.frequency = setup.frequency;
        f.q = setup.q;
        f.gainDb = setup.gainDb;
        f.updateCoefficients();
    }

    moveDetector (setup);

    if (compressor->ratio != setup.ratio)
        compressor->setRatio (setup.ratio);
}

bool BandVoice::moveDetector (const BandSetup& setup) noexcept
{
    auto& d = *detector;
    if (d.frequency == setup.frequency && d.q == setup.q)
        return false;

    d.frequency = setup.frequency;
    d.q = setup.q;
    d.updateCoefficients();
    return true;
}

void BandVoice::tuneAt (const BandSetup& setup, const BandSetup& from, int done, int numSamples) noexcept
{
    auto& f = *filter;
    if (done >= numSamples)
    {
        // The glide ends on the setup's own values, not on a product of the steps' rounding.
        f.frequency = setup.frequency;
        f.q = setup.q;
        f.gainDb = setup.gainDb;
        return;
    }

    // Frequency and Q move by equal ratios, as a sweep on the logarithmic axis does; the gain in dB.
    const double position = (double) done / numSamples;
    f.frequency = from.frequency * std::pow (setup.frequency / from.frequency, position);
    f.q = from.q * std::pow (setup.q / from.q, position);
    f.gainDb = from.gainDb + (setup.gainDb - from.gainDb) * position;
}

void BandVoice::runDetector (const float* left, const float* right, int numSamples, const Scratch& scratch,
                             orvane::LevelMeter* meter) noexcept
{
    std::copy (left, left + numSamples, scratch.sideLeft);
    std::copy (right, right + numSamples, scratch.sideRight);
    detector->processBandPass (scratch.sideLeft, scratch.sideRight, numSamples);
    replaceNonFinite (scratch.sideLeft, numSamples);
    replaceNonFinite (scratch.sideRight, numSamples);
    if (meter != nullptr)
        meter->pushSamples (scratch.sideLeft, scratch.sideRight, numSamples);
}

void BandVoice::runStatic (float* left, float* right, int numSamples, const Scratch& scratch, orvane::LevelMeter* meter) noexcept
{
    // The detector and the band's own filter read the same input and do not depend on each other:
    // run in one loop, each overlaps the other's recursion.
    bool fused = false;
    filter->withBiquadSteps ([&] (auto&& step)
    {
        fused = detector->bandPassDesign.processSteadyAlongside (
            left, right, scratch.sideLeft, scratch.sideRight, numSamples, [&] (int k) { step (left[k], right[k]); });
    });

    if (! fused)
    {
        runDetector (left, right, numSamples, scratch, meter);
        filter->processBiquadBlock (left, right, numSamples);
        return;
    }

    if (meter != nullptr)
        meter->pushSamples (scratch.sideLeft, scratch.sideRight, numSamples);
}

void BandVoice::runDynamic (const BandSetup& setup, const BandSetup* from, float* left, float* right, int numSamples,
                            const Scratch& scratch, orvane::LevelMeter* meter) noexcept
{
    auto& c = *compressor;
    c.setThreshold (setup.thresholdDb);
    runDetector (left, right, numSamples, scratch, meter);

    c.detectorLeft = scratch.sideLeft;
    c.detectorRight = scratch.sideRight;
    float* gains = scratch.gainsDb;
    c.processSideChain (numSamples, gains);

    const float sign = setup.expand ? -1.0f : 1.0f;
    if (from == nullptr)
    {
        for (int k = 0; k < numSamples; ++k)
            gains[k] = gains[k] * sign + setup.gainDb;

        // Frequency, Q and type stay fixed for the block: only the gain moves per sample, so the
        // trigonometry is done once here and each sample recomputes just what depends on the gain.
        filter->beginGainSweep();
        filter->processGainSweepBlock (gains, left, right, numSamples);
        return;
    }

    const float step = (setup.gainDb - from->gainDb) / (float) numSamples;
    for (int k = 0; k < numSamples; ++k)
        gains[k] = gains[k] * sign + from->gainDb + step * (float) (k + 1);

    glide (setup, *from, numSamples, [&] (int start, int length)
    {
        filter->beginGainSweep();
        filter->processGainSweepBlock (gains + start, left + start, right + start, length);
    });
}

void BandVoice::process (const BandSetup& setup, const BandSetup* from, float* left, float* right, int numSamples,
                         const Scratch& scratch, orvane::LevelMeter* meter) noexcept
{
    if (numSamples <= 0)
        return;

    auto& f = *filter;
    switch (setup.mode())
    {
        case BandSetup::Mode::off:
            return;

        case BandSetup::Mode::cut:
            if (from == nullptr)
            {
                for (int k = 0; k < numSamples; ++k)
                    f.processCascadeSample (left[k], right[k]);
                return;
            }

            glide (setup, *from, numSamples, [&] (int start, int length)
            {
                f.updateCoefficients();
                for (int k = start; k < start + length; ++k)
                    f.processCascadeSample (left[k], right[k]);
            });
            return;

        case BandSetup::Mode::staticGain:
            if (from == nullptr)
            {
                runStatic (left, right, numSamples, scratch, meter);
                return;
            }

            runDetector (left, right, numSamples, scratch, meter);
            glide (setup, *from, numSamples, [&] (int start, int length)
            {
                f.updateCoefficients();
                f.processBiquadBlock (left + start, right + start, length);
            });
            return;

        case BandSetup::Mode::dynamic:
            runDynamic (setup, from, left, right, numSamples, scratch, meter);
            return;
    }
}
