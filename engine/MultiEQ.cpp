#include "MultiEQ.h"

#include <cmath>

MultiEQ::MultiEQ()
    : frequencyRatio (35000.0 / 15.0)
{
    for (int i = 0; i < numBands; ++i)
    {
        bandInUse[(size_t) i] = false;
        bandEnabled[(size_t) i] = true;
        bandExpand[(size_t) i] = false;
        bandThreshold[(size_t) i] = 0.0f;
        bandGain[(size_t) i] = 0.0f;
        currentGainDb[(size_t) i] = 0.0f;
        bandDynamicNow[(size_t) i] = false;

        compressors[(size_t) i].setThreshold (0.0f);
        compressors[(size_t) i].updateCurve();

        auto& s = settings[(size_t) i];
        s.type = EQBandFilter::peak;
        s.frequency = audioFilters[(size_t) i].frequency;
        s.q = audioFilters[(size_t) i].q;
        s.sections = audioFilters[(size_t) i].order;

        for (auto* f : { &audioFilters[(size_t) i], &displayFilters[(size_t) i], &thresholdFilters[(size_t) i] })
        {
            f->type = EQBandFilter::peak;
            f->gainDb = 0.0;
            f->updateCoefficients();
            f->reset();
        }

        detectorFilters[(size_t) i].type = EQBandFilter::bandPass;
        detectorFilters[(size_t) i].updateCoefficients();
    }

    reset();
}

MultiEQ::~MultiEQ() = default;

//==============================================================================
void MultiEQ::prepare (double newSampleRate)
{
    orvane::AudioComponent::prepare (newSampleRate);
    engineSampleRate = newSampleRate;

    for (int i = 0; i < numBands; ++i)
    {
        levelMeters[(size_t) i].reset();
        auto& comp = compressors[(size_t) i];
        comp.prepare (newSampleRate);

        // The display and threshold filters take the rate on the message thread, which owns them.
        for (auto* f : { &audioFilters[(size_t) i], &detectorFilters[(size_t) i] })
            f->setSampleRate (newSampleRate);

        settings[(size_t) i].markChanged();
    }

    reset();
}

void MultiEQ::reset()
{
    for (int i = 0; i < numBands; ++i)
    {
        levelMeters[(size_t) i].reset();
        settings[(size_t) i].settlePending.store (true, std::memory_order_release);
    }
}

//==============================================================================
void MultiEQ::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

void MultiEQ::process (float* left, float* right, int numSamples)
{
    for (int start = 0; start < numSamples; start += maxSamplesPerCall)
        processChunk (left + start, right + start, juce::jmin (maxSamplesPerCall, numSamples - start));
}

void MultiEQ::replaceNonFinite (float* data, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        if (! std::isfinite (data[k]))
            data[k] = 0.0f;
}

MultiEQ::Mode MultiEQ::decideMode (int band) const noexcept
{
    const auto i = (size_t) band;
    if (! bandInUse[i].load (std::memory_order_relaxed) || ! bandEnabled[i].load (std::memory_order_relaxed))
        return Mode::off;

    if (EQBandFilter::isCutType (audioFilters[i].type))
        return Mode::cut;

    return EQBandFilter::isDynamicThreshold (bandThreshold[i].load (std::memory_order_relaxed)) ? Mode::dynamic : Mode::staticGain;
}

void MultiEQ::processChunk (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    replaceNonFinite (left, numSamples);
    replaceNonFinite (right, numSamples);

    for (int i = 0; i < numBands; ++i)
    {
        applyPendingSettings (i);

        const auto mode = decideMode (i);
        auto& filter = audioFilters[(size_t) i];

        if (mode != Mode::dynamic && ranDynamic[(size_t) i])
        {
            // Leaving the dynamic mode: the filter still carries the last dynamic gain.
            ranDynamic[(size_t) i] = false;
            filter.gainDb = bandGain[(size_t) i].load (std::memory_order_relaxed);
            filter.updateCoefficients();
        }

        bandDynamicNow[(size_t) i].store (mode == Mode::dynamic, std::memory_order_relaxed);

        switch (mode)
        {
            case Mode::off:
                break;

            case Mode::cut:
                for (int k = 0; k < numSamples; ++k)
                    filter.processCascadeSample (left[k], right[k]);
                break;

            case Mode::staticGain:
                runStaticBand (i, left, right, numSamples);
                currentGainDb[(size_t) i].store ((float) filter.gainDb, std::memory_order_relaxed);
                break;

            case Mode::dynamic:
                runDynamicBand (i, left, right, numSamples);
                break;
        }
    }

    replaceNonFinite (left, numSamples);
    replaceNonFinite (right, numSamples);
}

void MultiEQ::runDetector (int band, const float* left, const float* right, int numSamples)
{
    auto* scLeft = sideChainLeft;
    auto* scRight = sideChainRight;
    std::copy (left, left + numSamples, scLeft);
    std::copy (right, right + numSamples, scRight);
    detectorFilters[(size_t) band].processBandPass (scLeft, scRight, numSamples);
    replaceNonFinite (scLeft, numSamples);
    replaceNonFinite (scRight, numSamples);
    levelMeters[(size_t) band].pushSamples (scLeft, scRight, numSamples);
}

void MultiEQ::runStaticBand (int band, float* left, float* right, int numSamples)
{
    auto& filter = audioFilters[(size_t) band];
    auto* scLeft = sideChainLeft;
    auto* scRight = sideChainRight;

    // The detector and the band's own filter read the same input and do not depend on each other:
    // run in one loop, each overlaps the other's recursion.
    // A crossfading biquad runs two filters, which the fused loop does not.
    bool fused = false;
    if (! filter.biquadFadeActive)
    {
        filter.withBiquadSteps ([&] (auto&& step)
        {
            fused = detectorFilters[(size_t) band].bandPassDesign.processSteadyAlongside (
                left, right, scLeft, scRight, numSamples, [&] (int k) { step (left[k], right[k]); });
        });
    }

    if (! fused)
    {
        runDetector (band, left, right, numSamples);
        filter.processBiquadBlock (left, right, numSamples);
        return;
    }

    levelMeters[(size_t) band].pushSamples (scLeft, scRight, numSamples);
}

void MultiEQ::runDynamicBand (int band, float* left, float* right, int numSamples)
{
    const auto i = (size_t) band;
    auto& comp = compressors[i];
    auto& filter = audioFilters[i];

    comp.setThreshold (bandThreshold[i].load (std::memory_order_relaxed));
    runDetector (band, left, right, numSamples);

    comp.detectorLeft = sideChainLeft;
    comp.detectorRight = sideChainRight;
    comp.processSideChain (numSamples, gainReduction);

    const float sign = bandExpand[i].load (std::memory_order_relaxed) ? -1.0f : 1.0f;
    const float staticGain = bandGain[i].load (std::memory_order_relaxed);

    // Frequency, Q and type stay fixed for the chunk: only the gain moves per sample, so the
    // trigonometry is done once here and each sample recomputes just what depends on the gain.
    for (int k = 0; k < numSamples; ++k)
        gainReduction[k] = gainReduction[k] * sign + staticGain;

    filter.beginGainSweep();
    filter.processGainSweepBlock (gainReduction, left, right, numSamples);

    ranDynamic[i] = true;
    currentGainDb[i].store ((float) filter.gainDb, std::memory_order_relaxed);
}

//==============================================================================
void MultiEQ::applyPendingSettings (int band)
{
    const auto i = (size_t) band;
    auto& s = settings[i];
    auto& audio = audioFilters[i];
    auto& detector = detectorFilters[i];

    const bool settle = s.settlePending.exchange (false, std::memory_order_acquire);
    const bool clear = s.clearPending.exchange (false, std::memory_order_acquire) || settle;
    const bool dirty = s.audioDirty.exchange (false, std::memory_order_acquire) || settle;

    if (dirty)
    {
        const auto frequency = s.frequency.load (std::memory_order_relaxed);
        const auto q = s.q.load (std::memory_order_relaxed);
        const auto type = s.type.load (std::memory_order_relaxed);
        const auto sections = s.sections.load (std::memory_order_relaxed);

        // A far move of a running band crossfades; another change that needs one waits until the
        // crossfade running now has ended, so that every sound heard is one whole setting's.
        // A band that does not run has nothing to crossfade, and no running crossfade would end.
        const bool running = ! clear && decideMode (band) != Mode::off;
        const bool jump = running && type == audio.type && audio.isFrequencyJump (frequency);
        if ((jump || sections != audio.order) && running && audio.isCrossfading())
        {
            s.audioDirty.store (true, std::memory_order_relaxed);
            return;
        }

        if (jump)
            audio.beginCrossfade();

        audio.type = type;
        audio.frequency = frequency;
        audio.q = q;
        audio.gainDb = bandGain[i].load (std::memory_order_relaxed);

        if (sections != audio.order || settle)
            audio.setOrder (sections);

        audio.updateCoefficients();
        ranDynamic[i] = false;

        // A detector redesign restarts its band-pass, so it is done only when its band moved.
        if (detector.frequency != frequency || detector.q != q || settle)
        {
            detector.frequency = frequency;
            detector.q = q;
            detector.updateCoefficients();

            if (jump)
            {
                // Gliding there would sweep the detector across everything in between, and the band
                // answered the louder middle of the spectrum: an expanding Q 20 shelf moved from 20 Hz
                // to 20 kHz rose 55 dB above both settings. Started from rest instead, its level only
                // rises to the new band's, and the compressor's slow release rides over the moment.
                detector.finishTransitions();
                detector.bandPassDesign.reset();
            }
        }

        auto& comp = compressors[i];
        const auto ratio = s.ratio.load (std::memory_order_relaxed);
        if (comp.ratio != ratio)
            comp.setRatio (ratio);
    }

    if (clear)
    {
        audio.reset();
        detector.reset();
    }

    if (settle)
    {
        audio.finishTransitions();
        detector.finishTransitions();
        detector.bandPassDesign.reset();
        compressors[i].resetState();
    }
}

//==============================================================================
void MultiEQ::configureFilter (EQBandFilter& filter, int band, double gainDb) const
{
    const auto& s = settings[(size_t) band];
    const auto sections = s.sections.load (std::memory_order_relaxed);
    const auto rate = engineSampleRate.load (std::memory_order_relaxed);
    if (filter.sampleRate != rate)
        filter.setSampleRate (rate);
    filter.type = s.type.load (std::memory_order_relaxed);
    filter.frequency = s.frequency.load (std::memory_order_relaxed);
    filter.q = s.q.load (std::memory_order_relaxed);
    filter.gainDb = gainDb;
    if (filter.order != sections)
        filter.setOrder (sections);
    filter.updateCoefficients();
    filter.finishTransitions();
}

void MultiEQ::refreshDisplayFilters()
{
    for (int i = 0; i < numBands; ++i)
    {
        if (! settings[(size_t) i].displayDirty.exchange (false, std::memory_order_acquire))
            continue;

        configureFilter (displayFilters[(size_t) i], i, bandGain[(size_t) i].load (std::memory_order_relaxed));
        configureFilter (thresholdFilters[(size_t) i], i, bandThreshold[(size_t) i].load (std::memory_order_relaxed));
    }
}

void MultiEQ::getMagnitudeResponse (float* out, int numPoints)
{
    if (out == nullptr || numPoints <= 0)
        return;

    numPoints = juce::jmin (numPoints, 4096);
    std::fill (out, out + numPoints, 0.0f);
    refreshDisplayFilters();

    for (int i = 0; i < numBands; ++i)
    {
        const auto b = (size_t) i;
        if (! bandInUse[b].load (std::memory_order_relaxed) || ! bandEnabled[b].load (std::memory_order_relaxed))
            continue;

        const bool dynamic = bandDynamicNow[b].load (std::memory_order_relaxed)
                             && EQBandFilter::isDynamicThreshold (bandThreshold[b].load (std::memory_order_relaxed));
        const auto gain = dynamic ? currentGainDb[b].load (std::memory_order_relaxed)
                                  : bandGain[b].load (std::memory_order_relaxed);
        configureFilter (responseScratch, i, gain);

        const auto* r = responseScratch.getMagnitudeResponse (minFrequency, frequencyRatio, numPoints);
        for (int k = 0; k < numPoints; ++k)
            out[k] += r[k];
    }
}
