#include "RynAudioProcessor.h"

namespace orvane
{

RynAudioProcessor::RynAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      pluginState (*this)
{
    pluginState.addListener (this);
}

RynAudioProcessor::~RynAudioProcessor()
{
    pluginState.removeListener (this);
}

const juce::String RynAudioProcessor::getName() const
{
    return "Orvane Dynamic EQ";
}

const juce::String RynAudioProcessor::getProgramName (int)
{
    return pluginState.presetName;
}

void RynAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void RynAudioProcessor::setStateInformation (const void*, int)
{
}

const juce::String RynAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String RynAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

void RynAudioProcessor::pushSuspension()
{
    const juce::ScopedLock sl (getCallbackLock());
    if (suspensionDepth.fetch_add (1) == 0)
        suspendProcessing (true);
}

void RynAudioProcessor::popSuspension()
{
    const juce::ScopedLock sl (getCallbackLock());
    if (suspensionDepth.load() <= 0)
        return; // an unmatched resume must not drive the count negative and block a later pause

    if (suspensionDepth.fetch_sub (1) == 1)
        suspendProcessing (false);
}

void RynAudioProcessor::pauseProcessing()
{
    pushSuspension();
}

void RynAudioProcessor::resumeProcessing()
{
    popSuspension();
}

float RynAudioProcessor::upgradeParameterValue (const juce::String&, int, float normalisedValue)
{
    return normalisedValue;
}

} // namespace orvane
