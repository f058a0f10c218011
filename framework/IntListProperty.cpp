/*
 * Keeps an int list behind its own lock and converts it to and from comma-separated text, telling
 * the listeners after each read.
 */
#include "IntListProperty.h"

#include "StateRecordText.h"

namespace orvane
{

IntListProperty::IntListProperty (const juce::String& listName, int initialSize)
    : name (listName)
{
    for (int i = 0; i < juce::jlimit (0, maxSize, initialSize); ++i)
        values.add (i);
}

void IntListProperty::setValue (int index, int value)
{
    if (index < 0)
        return;

    const juce::ScopedLock sl (lock);

    // An index past the end appends at the current end, not at that index: with size 3, setValue
    // (10, x) puts x at position 3.
    if (index < values.size())
        values.setUnchecked (index, value);
    else if (values.size() < maxSize)
        values.add (value);
}

int IntListProperty::getValue (int index) const
{
    const juce::ScopedLock sl (lock);
    return values[index];
}

int IntListProperty::size() const
{
    const juce::ScopedLock sl (lock);
    return values.size();
}

juce::Array<int> IntListProperty::getValues() const
{
    const juce::ScopedLock sl (lock);
    return values;
}

juce::String IntListProperty::toText() const
{
    juce::StringArray items;

    // size and getValue each take the lock separately, so the list is not read as one snapshot.
    for (int i = 0; i < size(); ++i)
        items.add (juce::String (getValue (i)));

    return items.joinIntoString (",");
}

void IntListProperty::readFromText (const juce::String& text)
{
    const auto items = StateRecordText::splitList (text, maxSize);
    const int previousSize = size();

    for (int i = 0; i < items.size(); ++i)
        setValue (i, StateRecordText::parseInt (items[i]));

    // For example, a previous list [5, 6, 7, 8] and the text "1,2" give [1, 2, 2, 3]; a read never
    // shrinks the list.
    for (int i = items.size(); i < previousSize; ++i)
        setValue (i, i);

    listeners.call ([] (Listener& l) { l.intListChanged(); });
}

} // namespace orvane
