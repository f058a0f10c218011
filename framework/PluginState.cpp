#include "PluginState.h"

namespace orvane
{

PluginState::PluginState (juce::AudioProcessor& ownerProcessor)
    : lookAndFeel (std::make_unique<juce::LookAndFeel_V4>()),
      makerFolder (defaultMakerFolder()),
      productFolder (makerFolder),
      owner (ownerProcessor),
      dummyParameter (std::make_unique<RynAudioParameter> ("dummy", "dum", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f))
{
    presetFiles.ensureStorageAllocated (500);
    parameters.ensureStorageAllocated (300);
    properties.set ("uiRatio", 1.0);
}

PluginState::~PluginState()
{
    // Registered parameters outlive the state (the processor base deletes them afterwards), so
    // they must stop pointing at it.
    for (auto* p : parameters)
        p->removeListener (this);
}

juce::File PluginState::defaultMakerFolder()
{
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Application Support").getChildFile ("Orvane Audio");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvane Audio");
   #endif
}

void PluginState::midiLearnRequested (RynAudioParameter* parameter, int command)
{
    if (command == 1)
        learnPending = true;
    else if (command == 2)
        unlearnPending = true;
    else
        return;

    learnTarget = parameter;
}

void PluginState::addParameter (RynAudioParameter* parameter)
{
    jassert (parameter != nullptr);
    owner.addParameter (parameter);
    parameters.add (parameter);
    parameter->addListener (this);
    parameter->notRegistered = false;
    parameter->noGesture = false;
}

void PluginState::addParameterCallback (const juce::String& parameterID, const RynAudioParameter::ValueCallback& callback)
{
    jassert (callback != nullptr);
    auto* parameter = findParameter (parameterID);
    parameter->addValueCallback (callback);
    callback (parameter->getDenormalisedValue());
}

void PluginState::addParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener)
{
    findParameter (parameterID)->addListener (listener);
}

void PluginState::removeParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener)
{
    findParameter (parameterID)->removeListener (listener);
}

RynAudioParameter* PluginState::findParameter (const juce::String& parameterID) const
{
    for (auto* p : parameters)
        if (p->getParameterID() == parameterID)
            return p;

    return dummyParameter.get();
}

} // namespace orvane
