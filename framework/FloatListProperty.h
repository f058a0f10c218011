#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** A named list of floats carried by the state as one attribute, either as decimal numbers or, with
    the decimal flag clear, as integer hundredths. The values keep four spare entries beyond the
    list's length, which a state may fill. */
class FloatListProperty
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void floatListChanged (FloatListProperty& list) = 0;
    };

    static constexpr int spareEntries = 4;

    /** length values, all 0 (negative lengths count as 0). */
    FloatListProperty (const juce::String& listName, int length, bool storeAsDecimal);

    int getLength() const noexcept { return length; }
    /** Index 0 .. length + spareEntries - 1; others read 0 and write nothing. */
    float getValue (int index) const;
    void setValue (int index, float value);

    /** Every value up to the length, joined with ","; a list of length 0 still writes its first
        value. */
    juce::String toText() const;

    /** An empty text does nothing; otherwise stores item i into value i, up to the spare entries
        (the surplus is dropped), and tells the listeners. */
    void readFromText (const juce::String& text);

    juce::CriticalSection& getLock() const noexcept { return lock; }
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;
    const bool decimal;

private:
    mutable juce::CriticalSection lock;
    const int length;
    juce::Array<float> values;
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
