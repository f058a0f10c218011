#pragma once

#include "RynAudioParameter.h"

namespace orvane
{

/** A switch shown to the host as "On" or "Off"; exactly 0 is off. Hosts are told it is a two-step
    switch, so that they show a toggle and send only 0 or 1. */
class OnOffParameter : public RynAudioParameter
{
public:
    using RynAudioParameter::RynAudioParameter;

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    int getNumSteps() const override { return 2; }
};

} // namespace orvane
