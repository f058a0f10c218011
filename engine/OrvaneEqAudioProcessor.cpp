#include "OrvaneEqAudioProcessor.h"

#include "HaldenLookAndFeel.h"
#include "OrvaneEqAudioProcessorEditor.h"

juce::AudioProcessor::BusesProperties OrvaneEqAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

OrvaneEqAudioProcessor::OrvaneEqAudioProcessor()
    : orvane::RynAudioProcessor (makeBuses())
{
    pluginState.productFolderName = "DezazodIZ";
    pluginState.productFolder = pluginState.makerFolder.getChildFile (pluginState.productFolderName);
    pluginState.presetsFolder = pluginState.productFolder.getChildFile ("Presets");
    pluginState.presetExtension = "dynEQ";
    pluginState.createDataFolders();
    pluginState.refreshPresetList();

    multiEQ.setPluginState (&pluginState, "EQ");

    pluginState.lookAndFeel = std::make_unique<HaldenLookAndFeel>();
    pluginState.lookAndFeel->pluginState = &pluginState;

    for (auto* parameter : pluginState.getParameters())
        parameter->doubleClickReset = false;

    // Registered last, so that it is host parameter 161 whatever the engine registers before it.
    bypassParameter = new orvane::OnOffParameter ("bypass", "Bypass", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    pluginState.addParameter (bypassParameter);
    pluginState.addParameterCallback ("bypass", [this] (float value)
    {
        processingEnabled.store (value == 0.0f, std::memory_order_relaxed);
    });
}

OrvaneEqAudioProcessor::~OrvaneEqAudioProcessor() = default;

const juce::String OrvaneEqAudioProcessor::getName() const
{
    return "Orvane Dynamic EQ";
}

void OrvaneEqAudioProcessor::prepareToPlay (double sampleRate, int)
{
    analyser.prepare (sampleRate);
    multiEQ.reset();
    multiEQ.prepare (sampleRate);
}

void OrvaneEqAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (! (getSampleRate() > 0.0) || ! processingEnabled.load (std::memory_order_relaxed))
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    if (numChannels == 2)
    {
        processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }
    else if (numChannels == 1)
    {
        // The mono road needs a right channel; longer blocks go through the scratch in pieces.
        auto* mono = buffer.getWritePointer (0);
        for (int start = 0; start < numSamples; start += monoScratchSize)
        {
            const int n = juce::jmin (monoScratchSize, numSamples - start);
            std::copy (mono + start, mono + start + n, monoScratch.begin());
            processStereo (mono + start, monoScratch.data(), n);
        }
    }
    else
    {
        return;
    }

    analyser.pushBlock (buffer);
}

void OrvaneEqAudioProcessor::processStereo (float* left, float* right, int numSamples)
{
    multiEQ.process (left, right, numSamples);
}

juce::AudioProcessorEditor* OrvaneEqAudioProcessor::createEditor()
{
    return new OrvaneEqAudioProcessorEditor (*this);
}

bool OrvaneEqAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorParameter* OrvaneEqAudioProcessor::getBypassParameter() const
{
    // JUCE's LV2 wrapper sets the bypass parameter from the host's "enabled" port before every block,
    // and to off when the host leaves that port unconnected: "bypass" would snap back after a state
    // load, a click on the editor's button or a host's automation. On LV2 the host's switch stays the
    // wrapper's, which passes the audio through untouched as "bypass" does.
    return wrapperType == wrapperType_LV2 ? nullptr : bypassParameter;
}

int OrvaneEqAudioProcessor::getNumPrograms()
{
    // JUCE's LV2 bundle lists each program as a preset that only selects it, and there is no program
    // to select: a preset "loaded" from that list would change nothing. Other formats keep the one
    // program JUCE expects.
    return wrapperType == wrapperType_LV2 ? 0 : orvane::RynAudioProcessor::getNumPrograms();
}

void OrvaneEqAudioProcessor::pauseProcessing()
{
    pushSuspension();
    multiEQ.reset();
}

void OrvaneEqAudioProcessor::resumeProcessing()
{
    popSuspension();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvaneEqAudioProcessor();
}
