#include "BandVoice.h"

#include <algorithm>
#include <cmath>

void BandVoice::replaceNonFinite (float* data, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        if (! std::isfinite (data[k]))
            data[k] = 0.0f;
}

bool BandVoice::startFromRest (const BandSetup& setup, bool detectorFromRest) noexcept
{
    auto& f = *filter;
    f.type = setup.type;
    f.frequency = setup.frequency;
    f.q = setup.q;
    f.gainDb = setup.gainDb;
    if (f.order != setup.sections) // a new order designs both cut families: only when it changes
        f.setOrder (setup.sections);
    f.updateCoefficients();
    f.finishTransitions();
    f.reset();

    const bool fromRest = moveDetector (setup) || detectorFromRest;
    if (fromRest)
    {
        // Gliding there would sweep the detector across everything in between, and a band answers
        // the louder middle of the spectrum: an expanding Q 20 shelf moved from 20 Hz to 20 kHz rose
        // 55 dB above both settings. From rest its level only rises to the new band's.
        detector->finishTransitions();
        detector->bandPassDesign.reset();
    }

    tuneCompressor (setup);
    compressor->resetState();
    return fromRest;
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
        tuneCompressor (setup);
    }

    moveDetector (setup);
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

void BandVoice::tuneCompressor (const BandSetup& setup) noexcept
{
    auto& c = *compressor;
    if (c.ratio != setup.ratio)
        c.setRatio (setup.ratio);
    c.setThreshold (setup.thresholdDb);
}

void BandVoice::detect (orvane::dsp::BesselBandPass& bandPass, const float* left, const float* right, int numSamples,
                        const Scratch& scratch) noexcept
{
    std::copy (left, left + numSamples, scratch.sideLeft);
    std::copy (right, right + numSamples, scratch.sideRight);
    bandPass.process (scratch.sideLeft, scratch.sideRight, numSamples);
    replaceNonFinite (scratch.sideLeft, numSamples);
    replaceNonFinite (scratch.sideRight, numSamples);
}

void BandVoice::dynamicGains (orvane::GainComputer& gainComputer, float sign, float gainDb, int numSamples,
                              const Scratch& scratch) noexcept
{
    gainComputer.detectorLeft = scratch.sideLeft;
    gainComputer.detectorRight = scratch.sideRight;
    float* gains = scratch.gainsDb;
    gainComputer.processSideChain (numSamples, gains);
    for (int k = 0; k < numSamples; ++k)
        gains[k] = gains[k] * sign + gainDb;
}

void BandVoice::runDetector (const float* left, const float* right, int numSamples, const Scratch& scratch,
                             orvane::LevelMeter* meter) noexcept
{
    detect (detector->bandPassDesign, left, right, numSamples, scratch);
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

void BandVoice::runDynamic (const BandSetup& setup, float* left, float* right, int numSamples, const Scratch& scratch,
                            orvane::LevelMeter* meter) noexcept
{
    tuneCompressor (setup);
    runDetector (left, right, numSamples, scratch, meter);
    dynamicGains (compressor->computer(), setup.expand ? -1.0f : 1.0f, setup.gainDb, numSamples, scratch);

    // Frequency, Q and type stay fixed for the block: only the gain moves per sample, so the
    // trigonometry is done once here and each sample recomputes just what depends on the gain.
    filter->beginGainSweep();
    filter->processGainSweepBlock (scratch.gainsDb, left, right, numSamples);
}

void BandVoice::glideDynamic (const BandGlide& path, float* left, float* right, int numSamples, const Scratch& scratch,
                              orvane::LevelMeter* meter) noexcept
{
    auto& c = *compressor;
    runDetector (left, right, numSamples, scratch, meter);

    const float sign = path.destination().expand ? -1.0f : 1.0f;
    glideSteps (path, numSamples, [&] (int start, int length, const BandSetup& at)
    {
        // The threshold and ratio move with the filter: the gain computer runs each piece at the
        // curve of where the glide stands.
        tuneCompressor (at);
        c.detectorLeft = scratch.sideLeft + start;
        c.detectorRight = scratch.sideRight + start;
        float* gains = scratch.gainsDb + start;
        c.processSideChain (length, gains);

        // The static gain moves sample by sample; the last stands on the piece's own value.
        for (int k = 0; k < length; ++k)
        {
            const float gain = k == length - 1 ? at.gainDb : path.gainAt (start + k + 1);
            gains[k] = gains[k] * sign + gain;
        }

        filter->beginGainSweep();
        filter->processGainSweepBlock (gains, left + start, right + start, length);
    });
}

void BandVoice::process (const BandSetup& setup, float* left, float* right, int numSamples, const Scratch& scratch,
                         orvane::LevelMeter* meter) noexcept
{
    if (numSamples <= 0)
        return;

    switch (setup.mode())
    {
        case BandSetup::Mode::off:
            return;

        case BandSetup::Mode::cut:
            for (int k = 0; k < numSamples; ++k)
                filter->processCascadeSample (left[k], right[k]);
            return;

        case BandSetup::Mode::staticGain:
            runStatic (left, right, numSamples, scratch, meter);
            return;

        case BandSetup::Mode::dynamic:
            runDynamic (setup, left, right, numSamples, scratch, meter);
            return;
    }
}

void BandVoice::glide (const BandGlide& path, float* left, float* right, int numSamples, const Scratch& scratch,
                       orvane::LevelMeter* meter) noexcept
{
    if (numSamples <= 0)
        return;

    auto& f = *filter;
    switch (path.destination().mode())
    {
        case BandSetup::Mode::off:
            return;

        case BandSetup::Mode::cut:
            glideSteps (path, numSamples, [&] (int start, int length, const BandSetup&)
            {
                f.updateCoefficients();
                for (int k = start; k < start + length; ++k)
                    f.processCascadeSample (left[k], right[k]);
            });
            return;

        case BandSetup::Mode::staticGain:
            runDetector (left, right, numSamples, scratch, meter);
            glideSteps (path, numSamples, [&] (int start, int length, const BandSetup&)
            {
                f.updateCoefficients();
                f.processBiquadBlock (left + start, right + start, length);
            });
            return;

        case BandSetup::Mode::dynamic:
            glideDynamic (path, left, right, numSamples, scratch, meter);
            return;
    }
}
