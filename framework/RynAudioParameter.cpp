/*
 * Stores the parameter's normalised value as an atomic double and maps it to a real value through
 * the range. setValue runs the engine callbacks on the calling thread and, when asyncControlUpdate
 * is set, raises the pending flag. runPendingUpdate, called on the message thread, clears that
 * flag and tells the listeners inside handleAsyncUpdate. The changing flag is raised by setValue
 * and lowered only at the end of that update.
 */
#include "RynAudioParameter.h"

namespace orvane
{

RynAudioParameter::RynAudioParameter (const juce::String& parameterIDToUse, const juce::String& parameterName,
                                      float defaultValue, float minimum, float maximum, float interval, float skew)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parameterIDToUse, 1 }, parameterName)
{
    setRange (minimum, maximum, interval, skew);
    // The default is kept normalised. For example, a linear range of 0..10 with default 5 stores
    // 0.5.
    normalisedDefault = range.convertTo0to1 (defaultValue);
    value.store (normalisedDefault);
    // Room for 32 callbacks is reserved up front, because the array is read later without a lock.
    valueCallbacks.ensureStorageAllocated (32);
}

RynAudioParameter::~RynAudioParameter() = default;

float RynAudioParameter::getValue() const
{
    return (float) value.load (std::memory_order_relaxed);
}

void RynAudioParameter::setValue (float newValue)
{
    // A repeated value runs no callbacks and schedules no update.
    if (getValue() == newValue)
        return;

    changing.store (true, std::memory_order_relaxed);
    value.store ((double) newValue, std::memory_order_relaxed);

    // Callbacks are called in place rather than through a copy: a copy of a std::function may
    // allocate, and hosts call this on the audio thread. The array never shrinks once built.
    for (int i = 0; i < valueCallbacks.size(); ++i)
        valueCallbacks.getReference (i) (getDenormalisedValue());

    // With asyncControlUpdate off, neither listeners nor bound controls hear this change from
    // here.
    if (asyncControlUpdate.load (std::memory_order_relaxed))
        scheduleUpdate();
}

float RynAudioParameter::getDefaultValue() const
{
    return normalisedDefault;
}

juce::String RynAudioParameter::getName (int) const
{
    return name;
}

juce::String RynAudioParameter::getLabel() const
{
    return {};
}

juce::String RynAudioParameter::formatRealValue (float normalisedValue) const
{
    // The text has two decimals. For example, on a range of 0..10, the value 0.25 shows as "2.50".
    return juce::String (range.convertFrom0to1 (normalisedValue), 2);
}

juce::String RynAudioParameter::getText (float normalisedValue, int) const
{
    // Component state may only be read on the message thread; elsewhere the number is shown.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* slider = boundSlider.getComponent(); slider != nullptr)
            for (juce::Component* c = slider; c != nullptr; c = c->getParentComponent())
                if (! c->isEnabled())
                    return "Disabled";

    return formatRealValue (normalisedValue);
}

float RynAudioParameter::getValueForText (const juce::String& text) const
{
    // Text that is not a number reads as 0.0 before mapping.
    return range.convertTo0to1 ((float) text.trim().getDoubleValue());
}

float RynAudioParameter::getDenormalisedValue() const
{
    return range.convertFrom0to1 (getValue());
}

void RynAudioParameter::setRange (float start, float end, float interval, float skew)
{
    // The final false keeps the skew one-sided rather than symmetric about the midpoint.
    range = juce::NormalisableRange<float> (start, end, interval, skew, false);
}

void RynAudioParameter::addListener (Listener* listener)
{
    jassert (listener != nullptr);
    listeners.add (listener);
    // A new listener hears the current value at once.
    listener->parameterValueChanged (this);
}

void RynAudioParameter::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void RynAudioParameter::addValueCallback (const ValueCallback& callback)
{
    valueCallbacks.add (callback);
}

bool RynAudioParameter::runPendingUpdate()
{
    // The flag is cleared before the update runs, so a request made during the update schedules
    // another one.
    if (! updatePending.exchange (false, std::memory_order_acq_rel))
        return false;

    handleAsyncUpdate();
    return true;
}

void RynAudioParameter::handleAsyncUpdate()
{
    changing.store (true, std::memory_order_relaxed);
    listeners.call ([this] (Listener& l) { l.parameterValueChanged (this); });
    changing.store (false, std::memory_order_relaxed);
}

void setParameterValueAndNotify (RynAudioParameter& parameter, float realValue)
{
    const auto normalised = parameter.convertTo0to1 (realValue);
    parameter.setValue (normalised);
    // The host is told even when setValue returned early on an unchanged value.
    parameter.sendValueChangedMessageToListeners (normalised);
}

} // namespace orvane
