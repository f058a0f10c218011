/*
 * Keeps a fixed-length float list behind its own lock and turns it into and out of one
 * comma-separated state attribute, either as decimals or as hundredths, telling the listeners
 * after each read.
 */
#include "FloatListProperty.h"

#include "StateRecordText.h"

namespace orvane
{

FloatListProperty::FloatListProperty (const juce::String& listName, int listLength, bool storeAsDecimal)
    : name (listName), decimal (storeAsDecimal), length (juce::jmax (0, listLength))
{
    // The spare entries are allocated here and the array is never resized afterwards, so every
    // index below length + spareEntries stays valid.
    values.insertMultiple (0, 0.0f, length + spareEntries);
}

float FloatListProperty::getValue (int index) const
{
    const juce::ScopedLock sl (lock);
    return values[index];
}

void FloatListProperty::setValue (int index, float value)
{
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (index, values.size()))
        values.setUnchecked (index, value);
}

juce::String FloatListProperty::toText() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray items;

    // With length 0 the loop still runs once and reads spare entry 0, so the text is never empty.
    for (int i = 0; i < juce::jmax (1, length); ++i)
    {
        const float v = values.getUnchecked (i);
        items.add (decimal ? juce::String ((double) v) : juce::String (StateRecordText::toHundredths (v)));
    }

    return items.joinIntoString (",");
}

void FloatListProperty::readFromText (const juce::String& text)
{
    if (text.isEmpty())
        return;

    {
        const juce::ScopedLock sl (lock);
        const auto items = StateRecordText::splitList (text, values.size());

        // setUnchecked relies on splitList returning at most values.size() items; without the
        // decimal flag, a token "150" is stored as 1.5f.
        for (int i = 0; i < items.size(); ++i)
            values.setUnchecked (i, decimal ? StateRecordText::parseFloat (items[i])
                                            : (float) StateRecordText::parseInt (items[i]) / 100.0f);
    }

    // Called once the lock is released, so listeners react without holding the list's lock.
    listeners.call ([this] (Listener& l) { l.floatListChanged (*this); });
}

} // namespace orvane
