#include "PercentParameter.h"

namespace orvane
{

juce::String PercentParameter::getText (float normalisedValue, int) const
{
    return juce::String (normalisedValue * 100.0f, 1) + "%";
}

float PercentParameter::getValueForText (const juce::String& text) const
{
    // The text is the percentage this class writes, so it reads back as that share of the range.
    const auto percent = parseFiniteNumber (text);
    return percent.has_value() ? juce::jlimit (0.0f, 1.0f, (float) (*percent / 100.0)) : getValue();
}

} // namespace orvane
