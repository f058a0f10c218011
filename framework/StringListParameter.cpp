/*
 * Maps the parameter's real range, 0 to maximum in steps of 1, onto 1-based item texts. getText
 * takes the real value minus one, rounds it to an index and looks that index up. getValueForText
 * matches the trimmed text against the items ignoring case, and only falls back to the base
 * class's parsing when no item matches.
 */
#include "StringListParameter.h"

#include <cmath>

namespace orvane
{

StringListParameter::StringListParameter (const juce::String& parameterID, const juce::String& parameterName,
                                          const juce::StringArray& itemTexts, int maximum, float defaultValue)
    : RynAudioParameter (parameterID, parameterName, defaultValue, 0.0f, (float) maximum, 1.0f, 1.0f),
      items (itemTexts)
{
}

int StringListParameter::itemIndexForRealValue (float realValue)
{
    // Real value 1 is the first item, so 0 gives -1 and reads as no item. Example: 3.5 gives 2.5,
    // which rounds to 2, the third item.
    const auto shifted = (double) realValue - 1.0;
    // NaN or infinity gives -1, which getText shows as empty text. The clamp to plus or minus a
    // million on the next line keeps the cast to int in range.
    if (! std::isfinite (shifted))
        return -1;
    // std::nearbyint follows the default rounding mode, which rounds halves to even.
    return (int) std::nearbyint (juce::jlimit (-1.0e6, 1.0e6, shifted));
}

int StringListParameter::getNumSteps() const
{
    const auto r = getRange();
    // The negated test also sends a NaN interval to the base class. Example: a range of 0 to 7
    // with interval 1 gives 7 / 1 + 1 = 8 steps.
    if (! (r.interval > 0.0f))
        return RynAudioParameter::getNumSteps();
    return (int) std::lround ((r.end - r.start) / r.interval) + 1;
}

juce::String StringListParameter::getText (float normalisedValue, int) const
{
    const auto index = itemIndexForRealValue (convertFrom0to1 (normalisedValue));
    // An index past the items, possible when maximum exceeds the item count, gives the empty text.
    return juce::isPositiveAndBelow (index, items.size()) ? items[index] : juce::String();
}

float StringListParameter::getValueForText (const juce::String& text) const
{
    const auto t = text.trim();
    // A match at index i stands for real value i + 1, normalised before it is returned.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].equalsIgnoreCase (t))
            return convertTo0to1 ((float) (i + 1));
    return RynAudioParameter::getValueForText (t);
}

} // namespace orvane
