#pragma once

#include "RynAudioParameter.h"

namespace orvane
{

/** Shown as the normalised value in percent with one decimal ("50.0%"), whatever the range. */
class PercentParameter : public RynAudioParameter
{
public:
    using RynAudioParameter::RynAudioParameter;

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
};

} // namespace orvane
