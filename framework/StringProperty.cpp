#include "StringProperty.h"

namespace orvane
{

StringProperty::StringProperty (const juce::String& propertyName, const juce::String& initialValue)
    : name (propertyName),
      value (initialValue),
      defaultValue (initialValue),
      identifier (propertyName)
{
}

void StringProperty::notifyListeners()
{
    // Copies, because a listener may remove itself (or change the value) during the call.
    const auto n = name;
    const auto v = value;
    listeners.call ([&] (Listener& l) { l.stringPropertyChanged (n, v); });
}

} // namespace orvane
