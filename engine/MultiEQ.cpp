/*
 * Runs the equaliser on the audio thread and keeps the message thread's display filters in step
 * with the same settings. At the start of each chunk, applyPendingSettings picks up what the
 * parameter callbacks stored for a band. It either settles the band's transition at once (after
 * reset or prepare) or asks it to change, asking again on the next chunk if the change is refused.
 * processChunk then runs every band in order over one stereo block in place, all sharing one set
 * of scratch and fade buffers, and publishes each band's mode and gain as atomics.
 * getMagnitudeResponse reads those atomics with the settings to sum the bands' responses for a
 * view.
 */
#include "MultiEQ.h"

#include <cmath>

MultiEQ::MultiEQ()
    : frequencyRatio (35000.0 / 15.0)
{
    // Each band starts unused, enabled and as a flat peak at 0 dB. Its settings copy the audio
    // filter's own frequency, q and order, so wantedSetup and the filter agree before any
    // parameter arrives.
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

        // The display and threshold filters get the same flat peak, so a response drawn before
        // refreshDisplayFilters first runs is flat.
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

    // reset requests a settle for every band, so the first chunk puts each transition straight at
    // its wanted setup instead of crossfading from the constructed one.
    reset();
}

MultiEQ::~MultiEQ() = default;

//==============================================================================
void MultiEQ::prepare (double newSampleRate)
{
    orvane::AudioComponent::prepare (newSampleRate);
    // Stored atomically because configureFilter reads it on the message thread.
    engineSampleRate = newSampleRate;

    for (int i = 0; i < numBands; ++i)
    {
        levelMeters[(size_t) i].reset();
        auto& comp = compressors[(size_t) i];
        comp.prepare (newSampleRate);

        // The display and threshold filters take the rate on the message thread, which owns them.
        for (auto* f : { &audioFilters[(size_t) i], &detectorFilters[(size_t) i] })
            f->setSampleRate (newSampleRate);

        // Marks the band so the new rate reaches its filters the next time they are configured.
        settings[(size_t) i].markChanged();
    }

    // After a rate change every band restarts from rest at its current settings.
    reset();
}

void MultiEQ::reset()
{
    for (int i = 0; i < numBands; ++i)
    {
        levelMeters[(size_t) i].reset();
        // The release store pairs with the acquire exchange in applyPendingSettings, so settings
        // written before the reset are seen when the audio thread acts on the flag.
        settings[(size_t) i].settlePending.store (true, std::memory_order_release);
    }
}

//==============================================================================
void MultiEQ::process (juce::AudioBuffer<float>& buffer)
{
    // A buffer with fewer than two channels passes through untouched.
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

void MultiEQ::process (float* left, float* right, int numSamples)
{
    // Pieces never exceed the scratch arrays. For example, 20000 samples run as 8096, 8096 and
    // 3808.
    for (int start = 0; start < numSamples; start += maxSamplesPerCall)
        processChunk (left + start, right + start, juce::jmin (maxSamplesPerCall, numSamples - start));
}

void MultiEQ::processChunk (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    // Non-finite samples are replaced before any band runs and again after the last one, so none
    // reaches a filter's state or leaves the engine.
    BandVoice::replaceNonFinite (left, numSamples);
    BandVoice::replaceNonFinite (right, numSamples);
    // One set of buffers serves all bands, which is sound only because each band finishes with
    // them before the next starts.
    const BandVoice::Scratch scratch { sideChainLeft, sideChainRight, gainReduction };
    const BandTransition::FadeBuffers fadeBuffers { fadeInputLeft, fadeInputRight, fadeVoiceLeft, fadeVoiceRight };

    for (int i = 0; i < numBands; ++i)
    {
        const auto b = (size_t) i;
        applyPendingSettings (i);

        auto& transition = transitions[b];
        transition.process (left, right, numSamples, scratch, fadeBuffers, &levelMeters[b]);

        // The mode is read after the band ran, so it describes what sounded in this chunk. The
        // gain is published only for gain-carrying modes; in any other mode the last published
        // value stays.
        const auto mode = transition.sounding().mode();
        bandDynamicNow[b].store (mode == BandSetup::Mode::dynamic, std::memory_order_relaxed);
        if (mode == BandSetup::Mode::staticGain || mode == BandSetup::Mode::dynamic)
            currentGainDb[b].store ((float) audioFilters[b].gainDb, std::memory_order_relaxed);
    }

    BandVoice::replaceNonFinite (left, numSamples);
    BandVoice::replaceNonFinite (right, numSamples);
}

//==============================================================================
BandSetup MultiEQ::wantedSetup (int band) const noexcept
{
    const auto i = (size_t) band;
    const auto& s = settings[i];
    BandSetup w;
    // A band is active only when it is both in use and enabled.
    w.active = bandInUse[i].load (std::memory_order_relaxed) && bandEnabled[i].load (std::memory_order_relaxed);
    w.type = s.type.load (std::memory_order_relaxed);
    w.frequency = s.frequency.load (std::memory_order_relaxed);
    w.q = s.q.load (std::memory_order_relaxed);
    w.sections = s.sections.load (std::memory_order_relaxed);
    w.gainDb = bandGain[i].load (std::memory_order_relaxed);
    w.thresholdDb = bandThreshold[i].load (std::memory_order_relaxed);
    w.ratio = s.ratio.load (std::memory_order_relaxed);
    w.expand = bandExpand[i].load (std::memory_order_relaxed);
    // The fields are read one at a time. A callback writing during the read marks the band again
    // after its store, so the next chunk picks up the rest.
    return w;
}

bool MultiEQ::isSettled() const noexcept
{
    for (int i = 0; i < numBands; ++i)
    {
        const auto& t = transitions[(size_t) i];
        // A band is unsettled while it crossfades, while what sounds differs from its parameters
        // (a change not yet applied or held back), or while a settle is requested.
        if (t.isSettling() || t.sounding() != wantedSetup (i) || settings[(size_t) i].settlePending.load (std::memory_order_acquire))
            return false;
    }
    return true;
}

void MultiEQ::applyPendingSettings (int band)
{
    auto& s = settings[(size_t) band];
    auto& transition = transitions[(size_t) band];

    if (s.settlePending.exchange (false, std::memory_order_acquire))
    {
        // A settle already uses the latest wanted setup, so any pending change is dropped along
        // with it.
        s.audioDirty.store (false, std::memory_order_relaxed);
        transition.settle (wantedSetup (band));
        return;
    }

    if (! s.audioDirty.exchange (false, std::memory_order_acquire))
        return;

    // A change held back (only while the band fades out as many sounds as it can) is asked for
    // again at the next block, with whatever has changed since.
    if (! transition.change (wantedSetup (band)))
        s.audioDirty.store (true, std::memory_order_relaxed);
}

//==============================================================================
void MultiEQ::configureFilter (EQBandFilter& filter, int band, double gainDb) const
{
    const auto& s = settings[(size_t) band];
    const auto sections = s.sections.load (std::memory_order_relaxed);
    const auto rate = engineSampleRate.load (std::memory_order_relaxed);
    // setSampleRate and setOrder are called only when the value actually differs.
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
        // The flag is cleared before the settings are read, so a write landing after this point
        // marks the band again for the next refresh.
        if (! settings[(size_t) i].displayDirty.exchange (false, std::memory_order_acquire))
            continue;

        configureFilter (displayFilters[(size_t) i], i, bandGain[(size_t) i].load (std::memory_order_relaxed));
        // The threshold filter is configured with the threshold in dB as its gain.
        configureFilter (thresholdFilters[(size_t) i], i, bandThreshold[(size_t) i].load (std::memory_order_relaxed));
    }
}

void MultiEQ::getMagnitudeResponse (float* out, int numPoints)
{
    if (out == nullptr || numPoints <= 0)
        return;

    // At most 4096 points are written; anything in out beyond that is left as it was.
    numPoints = juce::jmin (numPoints, 4096);
    // Zeroed because the bands' dB responses are added into it.
    std::fill (out, out + numPoints, 0.0f);
    refreshDisplayFilters();

    for (int i = 0; i < numBands; ++i)
    {
        const auto b = (size_t) i;
        if (! bandInUse[b].load (std::memory_order_relaxed) || ! bandEnabled[b].load (std::memory_order_relaxed))
            continue;

        // A band shows its live gain only if it ran as dynamic in the last block and its threshold
        // counts as dynamic; otherwise it shows its set gain.
        const bool dynamic = bandDynamicNow[b].load (std::memory_order_relaxed)
                             && EQBandFilter::isDynamicThreshold (bandThreshold[b].load (std::memory_order_relaxed));
        const auto gain = dynamic ? currentGainDb[b].load (std::memory_order_relaxed)
                                  : bandGain[b].load (std::memory_order_relaxed);
        // One scratch filter serves every band in turn: it is configured, its response is added,
        // and only then is it reconfigured for the next band.
        configureFilter (responseScratch, i, gain);

        // frequencyRatio is maxFrequency over minFrequency (35000 / 15, about 2333).
        const auto* r = responseScratch.getMagnitudeResponse (minFrequency, frequencyRatio, numPoints);
        for (int k = 0; k < numPoints; ++k)
            out[k] += r[k];
    }
}
