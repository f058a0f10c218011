#pragma once

#include "RynAudioParameter.h"

namespace orvane
{

/** A switch shown to the host as "On" or "Off"; exactly 0 is off. */
class OnOffParameter : public RynAudioParameter
{
public:
    using RynAudioParameter::RynAudioParameter;

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
};

} // namespace orvane
