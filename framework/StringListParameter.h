#pragma once

#include "RynAudioParameter.h"

namespace orvane
{

/** A 1-based choice from a list of item texts. The maximum is independent of the item count, so a
    value may have no item and reads as the empty text. */
class StringListParameter : public RynAudioParameter
{
public:
    StringListParameter (const juce::String& parameterID, const juce::String& parameterName,
                         const juce::StringArray& items, int maximum, float defaultValue);

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** One step per integer of the range, the values without an item included: a host then moves in
        steps of exactly 1 / maximum, which is how every value of the list has always been stored. */
    bool isDiscrete() const override { return true; }
    int getNumSteps() const override;

    const juce::StringArray& getItems() const noexcept { return items; }

    /** The 0-based item index of a real value: nearest integer to value - 1, halves to even. */
    static int itemIndexForRealValue (float realValue);

private:
    const juce::StringArray items;
};

} // namespace orvane
