// The band parameter set of MultiEQ: creation and registration in host order, and the value
// callbacks. Callbacks only store settings and mark the band (see BandSettings); they may run on
// the audio thread, so they allocate nothing.

#include "MultiEQ.h"

#include "OnOffParameter.h"
#include "PercentParameter.h"
#include "RynAudioProcessor.h"
#include "StringListParameter.h"

#include <cmath>

namespace
{
// Maps items 1 to 6 of the gain range list to symmetric limits: item 1 gives ±3 dB and item 6
// gives ±36 dB.
constexpr double gainRangeSteps[] = { 3.0, 6.0, 12.0, 18.0, 24.0, 36.0 };

/** The filter type of a 1-based band-type item. A value without an item (a host or a state can
    store one) takes the nearest item, so that the band's type never depends on what it was before. */
int filterTypeForItem (int item) noexcept
{
    // Out-of-range items clamp to the nearest one: item 0 gives highPass, item 7 gives highShelf,
    // and item 3 gives peak. "Low Cut" is item 1 and so a highPass filter.
    switch (juce::jlimit (1, 5, item))
    {
        case 1: return EQBandFilter::highPass;
        case 2: return EQBandFilter::lowPass;
        case 3: return EQBandFilter::peak;
        case 4: return EQBandFilter::lowShelf;
        case 5:
        default: return EQBandFilter::highShelf;
    }
}
} // namespace

template <typename Fn>
void MultiEQ::withCallbackLock (Fn&& fn)
{
    if (pluginState == nullptr)
    {
        // With no plugin state there is no owner lock, so fn runs directly.
        fn();
        return;
    }

    // Holding the owner's callback lock serialises fn with the processing callback that holds the
    // same lock.
    const juce::ScopedLock sl (pluginState->getOwner().getCallbackLock());
    fn();
}

//==============================================================================
void MultiEQ::setPluginState (orvane::PluginState* state, const juce::String& prefix)
{
    pluginState = state;
    parameterPrefix = prefix;

    // The list order is what filterTypeForItem and sectionsForSteepness read the items by, so
    // reordering a list changes what saved items mean.
    bandTypeNames.addArray ({ "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" });
    steepnessNames.addArray ({ "12dB", "24dB", "36dB", "48dB", "60dB", "72dB", "84dB", "96dB" });
    gainRangeNames.addArray ({ "3dB", "6dB", "12dB", "18dB", "24dB", "36dB" });

    gainRangeParameterID = prefix + "-gainRange";
    // The default item 4.0 maps through applyGainRange to ±18 dB.
    state->addParameter (new orvane::StringListParameter (gainRangeParameterID, "Gain Range", gainRangeNames,
                                                          gainRangeNames.size(), 4.0f));
    state->addParameterCallback (gainRangeParameterID, [this] (float v) { applyGainRange (v); });

    // Band defaults are spread at 0.15 + 0.05625 × index in the normalised frequency range. The
    // jmin caps bands 15 and 16 (0.9375 and 0.99375) at 0.928, which applyBandFrequency turns into
    // about 20 kHz, clamped to 20000 Hz. 0.15 gives about 48 Hz.
    float defaultFrequency = 0.15f;

    for (int i = 0; i < numBands; ++i)
    {
        const juce::String n (i + 1);
        auto* ids = bandParameterIDs.add (new BandParameterIDs());
        ids->enabledID = prefix + "-enabled" + n;
        ids->gainID = prefix + "-gain" + n;
        ids->thresholdID = prefix + "-thresh" + n;
        ids->ratioID = prefix + "-ratio" + n;
        ids->frequencyID = prefix + "-freq" + n;
        ids->expandID = prefix + "-Dynamic" + n;
        ids->typeID = prefix + "-filterType" + n;
        ids->qID = prefix + "-Bandwidth" + n;
        ids->steepnessID = prefix + "-filterSteep" + n;
        ids->inUseID = prefix + "-used" + n;

        using namespace orvane;
        state->addParameter (new OnOffParameter (ids->enabledID, prefix + " Enabled " + n, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        state->addParameter (new PercentParameter (ids->gainID, prefix + " Gain " + n, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f));
        state->addParameter (new PercentParameter (ids->thresholdID, prefix + " Threshold " + n, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        state->addParameter (new PercentParameter (ids->ratioID, prefix + " Ratio " + n, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        state->addParameter (new PercentParameter (ids->frequencyID, prefix + " Freq " + n,
                                                   juce::jmin (defaultFrequency, 0.928f), 0.036f, 0.928f, 0.0f, 1.0f));
        state->addParameter (new OnOffParameter (ids->expandID, prefix + " Expand" + n, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        // The default type item 3.0 is a peak.
        state->addParameter (new StringListParameter (ids->typeID, prefix + " Band Type" + n, bandTypeNames, 24, 3.0f));
        state->addParameter (new PercentParameter (ids->qID, prefix + " Q" + n, 1.0f, 0.2f, 20.0f, 0.001f, 0.5f));
        state->addParameter (new StringListParameter (ids->steepnessID, prefix + " Filter Steepness" + n, steepnessNames, 24, 2.0f));
        state->addParameter (new OnOffParameter (ids->inUseID, prefix + " In Use " + n, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f));

        // Each callback captures the band index by value, so it always writes its own band.
        state->addParameterCallback (ids->gainID, [this, i] (float v) { applyBandGain (i, v); });
        state->addParameterCallback (ids->thresholdID, [this, i] (float v) { applyBandThreshold (i, v); });
        state->addParameterCallback (ids->ratioID, [this, i] (float v) { applyBandRatio (i, v); });
        state->addParameterCallback (ids->frequencyID, [this, i] (float v) { applyBandFrequency (i, v); });
        state->addParameterCallback (ids->qID, [this, i] (float v) { applyBandQ (i, v); });
        state->addParameterCallback (ids->expandID, [this, i] (float v) { applyBandExpand (i, v); });
        state->addParameterCallback (ids->typeID, [this, i] (float v) { applyBandType (i, v); });
        state->addParameterCallback (ids->steepnessID, [this, i] (float v) { applyBandSteepness (i, v); });
        state->addParameterCallback (ids->enabledID, [this, i] (float v) { applyBandEnabled (i, v); });
        state->addParameterCallback (ids->inUseID, [this, i] (float v) { applyBandInUse (i, v); });

        defaultFrequency += 0.05625f;
    }
}

//==============================================================================
bool MultiEQ::isCutType (int band) const noexcept
{
    return EQBandFilter::isCutType (settings[(size_t) band].type.load (std::memory_order_relaxed));
}

float MultiEQ::gainFromParameter (int band) const noexcept
{
    // The normalised gain is clamped and mapped linearly over the current range. In ±18 dB, 0.5
    // gives 0 dB and 0.75 gives +9 dB.
    const auto c = juce::jlimit (0.0f, 1.0f, settings[(size_t) band].gainParameter.load (std::memory_order_relaxed));
    const auto lo = (float) gainRangeMin.load (std::memory_order_relaxed);
    const auto hi = (float) gainRangeMax.load (std::memory_order_relaxed);
    return lo + c * (hi - lo);
}

float MultiEQ::thresholdFromParameter (float value) noexcept
{
    // A value of 1 gives 0 dB, 0.5 gives −30 dB and 0 gives −60 dB. The jmin keeps values above 1
    // at 0 dB.
    const auto t = (float) ((1.0 - (double) value) * -60.0);
    return juce::jmin (t, 0.0f);
}

void MultiEQ::updateDynamicFlag()
{
    bool dynamic = false;
    // The loop stops at the first qualifying band. Cut bands and bands that are unused or disabled
    // never count.
    for (int i = 0; i < numBands && ! dynamic; ++i)
        dynamic = bandInUse[(size_t) i].load() && bandEnabled[(size_t) i].load() && ! isCutType (i)
                  && EQBandFilter::isDynamicThreshold (bandThreshold[(size_t) i].load());

    anyBandDynamic.store (dynamic);
}

void MultiEQ::applyGainRange (float value)
{
    withCallbackLock ([&]
    {
        // A value without an item takes the nearest one rather than keeping the range before it.
        const int k = juce::jlimit (1, 6, juce::roundToIntAccurate ((double) value));

        gainRangeMax = gainRangeSteps[k - 1];
        gainRangeMin = -gainRangeSteps[k - 1];

        // The band gains follow their parameters within the new range, so that a state sounds the
        // same whatever range was set before it.
        for (int i = 0; i < numBands; ++i)
        {
            // Cut bands keep the zero gain applyBandType gave them.
            if (isCutType (i))
                continue;

            bandGain[(size_t) i] = gainFromParameter (i);
            settings[(size_t) i].markChanged();
        }
    });
}

void MultiEQ::applyBandGain (int band, float value)
{
    const auto i = (size_t) band;
    // The raw parameter is kept so that the gain can be recomputed when the range changes or the
    // band leaves a cut type.
    settings[i].gainParameter = value;
    bandGain[i] = gainFromParameter (band);
    settings[i].markChanged();
}

void MultiEQ::applyBandThreshold (int band, float value)
{
    const auto i = (size_t) band;
    settings[i].thresholdParameter = value;
    bandThreshold[i] = thresholdFromParameter (value);
    settings[i].markChanged();
    updateDynamicFlag();
}

void MultiEQ::applyBandRatio (int band, float value)
{
    // Maps 0–1 linearly to a ratio of 1 to 8; 0.5 gives 4.5.
    setBandRatio (band, 7.0f * value + 1.0f);
}

void MultiEQ::setBandRatio (int band, float ratio)
{
    settings[(size_t) band].ratio = ratio;
    settings[(size_t) band].markChanged();
}

void MultiEQ::applyBandFrequency (int band, float value)
{
    const auto lo = std::log10 (minFrequency);
    const auto hi = std::log10 (maxFrequency);
    // Maps 0–1 logarithmically from 15 Hz to 35 kHz, then clamps to 20 Hz–20 kHz. The parameter's
    // lower bound 0.036 gives about 19.8 Hz, which the clamp raises to 20 Hz.
    const auto f = std::pow (10.0, lo + (double) value * (hi - lo));
    setBandFrequency (band, juce::jlimit (20.0, 20000.0, f));
}

void MultiEQ::setBandFrequency (int band, double hz)
{
    settings[(size_t) band].frequency = hz;
    settings[(size_t) band].markChanged();
}

void MultiEQ::applyBandQ (int band, float value)
{
    setBandQ (band, (double) value);
}

void MultiEQ::setBandQ (int band, double q)
{
    settings[(size_t) band].q = q;
    settings[(size_t) band].markChanged();
}

void MultiEQ::applyBandExpand (int band, float value)
{
    // Any non-zero value counts as on.
    bandExpand[(size_t) band] = value != 0.0f;
    settings[(size_t) band].markChanged();
}

void MultiEQ::applyBandType (int band, float value)
{
    // When the owner is a RynAudioProcessor it is suspended for the whole change. This function
    // has no early return, so the push and the pop below always pair.
    auto* processor = pluginState != nullptr ? dynamic_cast<orvane::RynAudioProcessor*> (&pluginState->getOwner()) : nullptr;
    if (processor != nullptr)
        processor->pushSuspension();

    const auto i = (size_t) band;
    const int type = filterTypeForItem (juce::roundToIntAccurate ((double) value));

    // Read before the new type is stored; it decides whether gain and threshold must be restored.
    const bool wasCut = isCutType (band);
    settings[i].type = type;

    // Cut types carry no gain or threshold.
    if (EQBandFilter::isCutType (type))
    {
        bandGain[i] = 0.0f;
        bandThreshold[i] = 0.0f;
    }
    else if (wasCut)
    {
        // Back from a cut: the band takes the gain and threshold its parameters hold, as a fresh
        // instance given the same values would.
        bandGain[i] = gainFromParameter (band);
        bandThreshold[i] = thresholdFromParameter (settings[i].thresholdParameter.load());
    }

    settings[i].markChanged();
    updateDynamicFlag();

    if (processor != nullptr)
        processor->popSuspension();
}

void MultiEQ::applyBandSteepness (int band, float value)
{
    withCallbackLock ([&]
    {
        const int r = juce::roundToIntAccurate ((double) value);
        // A value rounding below zero is ignored and the band keeps its previous sections.
        if (r < 0)
            return;

        settings[(size_t) band].sections = EQBandFilter::sectionsForSteepness (r);
        settings[(size_t) band].markChanged();
    });
}

void MultiEQ::applyBandEnabled (int band, float value)
{
    withCallbackLock ([&]
    {
        bandEnabled[(size_t) band] = value != 0.0f;
        settings[(size_t) band].markChanged();
        updateDynamicFlag();
    });
}

void MultiEQ::applyBandInUse (int band, float value)
{
    withCallbackLock ([&]
    {
        bandInUse[(size_t) band] = value != 0.0f;
        settings[(size_t) band].markChanged();
        updateDynamicFlag();
    });
}

// Returns the band to unused, enabled and a flat peak. The in-use and enabled parameters are set
// to match the engine state.
void MultiEQ::resetBand (int band)
{
    const auto i = (size_t) band;
    bandInUse[i] = false;
    bandEnabled[i] = true;
    updateDynamicFlag();

    // The parameter writes happen only when a plugin state exists and the band has registered IDs.
    if (pluginState != nullptr && juce::isPositiveAndBelow (band, bandParameterIDs.size()))
    {
        orvane::setParameterValueAndNotify (*pluginState->findParameter (bandParameterIDs[band]->inUseID), 0.0f);
        orvane::setParameterValueAndNotify (*pluginState->findParameter (bandParameterIDs[band]->enabledID), 1.0f);
    }

    settings[i].type = EQBandFilter::peak;
    bandGain[i] = 0.0f;
    bandThreshold[i] = 0.0f;
    settings[i].markChanged();
    updateDynamicFlag();
}

void MultiEQ::startBand (int band)
{
    if (pluginState == nullptr || ! juce::isPositiveAndBelow (band, bandParameterIDs.size()))
        return;

    const auto& ids = *bandParameterIDs[band];
    // Relies on setPluginState having registered every ID, since findParameter's result is
    // dereferenced.
    const auto valueOf = [this] (const juce::String& id) { return pluginState->findParameter (id)->getDenormalisedValue(); };

    // The type goes first because applyBandType may overwrite gain and threshold when leaving a
    // cut. The gain and threshold applied afterwards then hold the parameters' values. The in-use
    // flag is not applied here.
    applyBandType (band, valueOf (ids.typeID));
    applyBandSteepness (band, valueOf (ids.steepnessID));
    applyBandFrequency (band, valueOf (ids.frequencyID));
    applyBandQ (band, valueOf (ids.qID));
    applyBandGain (band, valueOf (ids.gainID));
    applyBandThreshold (band, valueOf (ids.thresholdID));
    applyBandRatio (band, valueOf (ids.ratioID));
    applyBandExpand (band, valueOf (ids.expandID));
    applyBandEnabled (band, valueOf (ids.enabledID));

    levelMeters[(size_t) band].reset();
    // The band starts from rest at these settings on the audio thread's next chunk instead of
    // crossfading into them.
    settings[(size_t) band].settlePending.store (true, std::memory_order_release);
    settings[(size_t) band].markChanged();
}
