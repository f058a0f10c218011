#pragma once

#include "Analyser.h"
#include "MultiEQ.h"
#include "OnOffParameter.h"
#include "RynAudioProcessor.h"

#include <array>
#include <atomic>

/** The plug-in's processor: builds the instance in its fixed order, runs the engine on the host's
    audio and keeps the audio thread off the engine while a state loads. */
class OrvaneEqAudioProcessor : public orvane::RynAudioProcessor
{
public:
    OrvaneEqAudioProcessor();
    ~OrvaneEqAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int expectedBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorParameter* getBypassParameter() const override;
    int getNumPrograms() override;

    void pauseProcessing() override;
    void resumeProcessing() override;

    bool isProcessingEnabled() const noexcept { return processingEnabled.load (std::memory_order_relaxed); }

    static constexpr int monoScratchSize = 10000;

    MultiEQ multiEQ;
    Analyser<float> analyser;

private:
    static BusesProperties makeBuses();
    void processStereo (float* left, float* right, int numSamples);

    orvane::OnOffParameter* bypassParameter = nullptr; // owned by the processor's parameter list
    std::atomic<bool> processingEnabled { true };
    std::array<float, monoScratchSize> monoScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEqAudioProcessor)
};
