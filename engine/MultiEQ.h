#pragma once

#include "AudioComponent.h"
#include "BandSettings.h"
#include "BandTransition.h"
#include "Compressor.h"
#include "EQBandFilter.h"
#include "LevelMeter.h"
#include "PluginState.h"

#include <array>
#include <atomic>
#include <utility>

/** The equaliser engine: sixteen bands that filter a stereo block in place, one after the other.
    Each band is a cut, a static peak or shelf, or a dynamic peak or shelf whose gain follows the
    level in its own frequency range.

    Threads: parameter callbacks (host, message or loading thread, and the audio thread itself on
    VST3 and LV2) only store a band's settings and mark it; the audio thread applies marked settings
    at the start of each chunk and is the only writer of the audio filters, detector filters and
    compressors. The display and threshold filters belong to the message thread, which brings them
    up to date with refreshDisplayFilters(). */
class MultiEQ : public orvane::AudioComponent
{
public:
    static constexpr int numBands = 16;
    static constexpr int maxSamplesPerCall = 8096;

    struct BandParameterIDs
    {
        juce::String frequencyID, thresholdID, gainID, qID, expandID, typeID, steepnessID, enabledID, inUseID, ratioID;
    };

    MultiEQ();
    ~MultiEQ() override;

    /** Any length: longer blocks are processed in pieces that fit the engine's buffers. */
    using AudioComponent::process;
    void process (float* left, float* right, int numSamples) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void prepare (double newSampleRate) override;

    /** Clears the running state of every band before its next block and lets each band start from
        rest at its current settings, so that whatever ran before leaves no trace. */
    void reset();

    /** The summed dB response of the bands in use and enabled, dynamic bands at their present
        gain. Message thread. */
    void getMagnitudeResponse (float* out, int numPoints);

    /** Brings the display and threshold filters up to date with the settings. Message thread. */
    void refreshDisplayFilters();

    //==============================================================================
    void setPluginState (orvane::PluginState* state, const juce::String& prefix);
    void resetBand (int band);

    /** A band the editor creates: gives it every value its parameters hold (also where a value
        equals the one before, so engine and parameters agree), clears its meter and lets it start
        from rest. Message thread. */
    void startBand (int band);
    void updateDynamicFlag();

    void applyGainRange (float value);
    void applyBandGain (int band, float value);
    void applyBandThreshold (int band, float value);
    void applyBandRatio (int band, float value);
    void applyBandFrequency (int band, float value);
    void applyBandQ (int band, float value);
    void applyBandExpand (int band, float value);
    void applyBandType (int band, float value);
    void applyBandSteepness (int band, float value);
    void applyBandEnabled (int band, float value);
    void applyBandInUse (int band, float value);

    /** Writes from the editor's text fields: the same hand-off as the parameter callbacks. */
    void setBandFrequency (int band, double hz);
    void setBandQ (int band, double q);
    void setBandRatio (int band, float ratio);

    bool isCutType (int band) const noexcept;
    const BandSettings& getBandSettings (int band) const noexcept { return settings[(size_t) band]; }

    //==============================================================================
    juce::OwnedArray<BandParameterIDs> bandParameterIDs;
    std::atomic<bool> anyBandDynamic { false };
    std::array<std::atomic<bool>, numBands> bandExpand {};
    juce::String gainRangeParameterID;
    std::array<orvane::LevelMeter, numBands> levelMeters;
    std::array<std::atomic<bool>, numBands> bandInUse {};
    std::array<std::atomic<float>, numBands> bandThreshold {};
    std::array<std::atomic<float>, numBands> bandGain {};
    juce::String parameterPrefix;
    orvane::PluginState* pluginState = nullptr;
    const double minFrequency = 15.0;
    const double maxFrequency = 35000.0;
    std::atomic<double> gainRangeMin { -36.0 };
    std::atomic<double> gainRangeMax { 36.0 };
    const double frequencyRatio;
    std::array<std::atomic<bool>, numBands> bandEnabled {};
    std::array<orvane::Compressor<float>, numBands> compressors;
    std::array<EQBandFilter, numBands> audioFilters;
    std::array<EQBandFilter, numBands> displayFilters;
    std::array<EQBandFilter, numBands> thresholdFilters;
    std::array<EQBandFilter, numBands> detectorFilters;
    juce::StringArray bandTypeNames, steepnessNames, gainRangeNames;

    /** The gain each band's audio filter ran with at the end of the last block: the dynamic gain
        of a dynamic band. Written by the audio thread for the display. */
    std::array<std::atomic<float>, numBands> currentGainDb {};
    /** Whether the band ran as a dynamic band in the last block. */
    std::array<std::atomic<bool>, numBands> bandDynamicNow {};

    /** Whether every band plays what its parameters ask for, with no crossfade running and no
        change held back for one. Audio thread, or while no audio runs. */
    bool isSettled() const noexcept;

    /** How each band goes from one setup to the next; the audio thread's. */
    const BandTransition& getTransition (int band) const noexcept { return transitions[(size_t) band]; }

private:
    /** What a band's parameters ask for now. */
    BandSetup wantedSetup (int band) const noexcept;

    void processChunk (float* left, float* right, int numSamples);
    void applyPendingSettings (int band);
    void configureFilter (EQBandFilter& filter, int band, double gainDb) const;
    float gainFromParameter (int band) const noexcept;
    static float thresholdFromParameter (float value) noexcept;
    template <typename Fn>
    void withCallbackLock (Fn&& fn);

    template <size_t... band>
    static std::array<BandTransition, numBands> makeTransitions (MultiEQ& e, std::index_sequence<band...>)
    {
        return { { BandTransition (e.audioFilters[band], e.detectorFilters[band], e.compressors[band])... } };
    }

    std::array<BandSettings, numBands> settings;
    std::array<BandTransition, numBands> transitions { makeTransitions (*this, std::make_index_sequence<numBands>()) };
    std::atomic<double> engineSampleRate { 44100.0 };

    float gainReduction[maxSamplesPerCall] {};
    // The detector's output of the band being processed, and the input and output of a voice
    // fading out: the bands run one after the other, and each uses them before the next starts.
    float sideChainLeft[maxSamplesPerCall] {};
    float sideChainRight[maxSamplesPerCall] {};
    float fadeInputLeft[BandTransition::fadeBlock] {};
    float fadeInputRight[BandTransition::fadeBlock] {};
    float fadeVoiceLeft[BandTransition::fadeBlock] {};
    float fadeVoiceRight[BandTransition::fadeBlock] {};

    EQBandFilter responseScratch; // message thread: a band's filter at its present gain, for the sum

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiEQ)
};
