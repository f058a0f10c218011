#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** A named text value of the plug-in state, with the value it falls back to when a loaded state
    does not carry it. The state owns it and guards it with its state lock; the property itself
    takes no lock. */
class StringProperty
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stringPropertyChanged (juce::String propertyName, juce::String newValue) = 0;
    };

    /** Value and default value both start as initialValue. */
    StringProperty (const juce::String& propertyName, const juce::String& initialValue);

    const juce::String& getName() const noexcept { return name; }
    const juce::Identifier& getIdentifier() const noexcept { return identifier; }
    const juce::String& getValue() const noexcept { return value; }
    const juce::String& getDefaultValue() const noexcept { return defaultValue; }

    /** Stores the value without telling anybody. */
    void setValue (const juce::String& newValue) { value = newValue; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Tells every listener, the last added first, the name and the current value. */
    void notifyListeners();

private:
    const juce::String name;
    juce::String value;
    const juce::String defaultValue;
    const juce::Identifier identifier;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringProperty)
};

} // namespace orvane
