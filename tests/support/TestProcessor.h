#pragma once

#include "RynAudioProcessor.h"

/** The framework base made concrete, for tests of the framework without the product's engine. */
class TestProcessor : public orvane::RynAudioProcessor
{
public:
    TestProcessor()
        : orvane::RynAudioProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
