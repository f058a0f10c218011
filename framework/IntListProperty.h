#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** A named list of ints carried by the state as one attribute; items are read and written under the
    list's own lock. */
class IntListProperty
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void intListChanged() = 0;
    };

    /** A list never grows past this; items beyond it are dropped. */
    static constexpr int maxSize = 65536;

    /** A list of initialSize items holding their own positions (0, 1, 2, ...). */
    IntListProperty (const juce::String& listName, int initialSize);

    /** A negative index does nothing; an index at or past the end appends (the list grows by one,
        up to maxSize), any other index overwrites. */
    void setValue (int index, int value);
    int getValue (int index) const;
    int size() const;
    juce::Array<int> getValues() const;

    juce::String toText() const;

    /** Sets item i from token i; positions past the last token that existed before take their own
        index; then tells the listeners. */
    void readFromText (const juce::String& text);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;

private:
    mutable juce::CriticalSection lock;
    juce::Array<int> values;
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
