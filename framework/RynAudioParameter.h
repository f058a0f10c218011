#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace orvane
{

/** The framework's host parameter: a normalised value 0..1 mapped to a real value through a
    NormalisableRange, engine callbacks run synchronously on the setting thread, listeners told
    later on the message thread. A change only raises an atomic "update pending" flag, because
    hosts set values on the audio thread, where no message may be posted; the owning PluginState's
    ParameterUpdatePoller runs the update. The value and the switches are atomics because the host,
    the message thread and a state load may all touch them.

    Hosts know the parameters by index (VST3 is built with legacy, index-based IDs). The ID is still
    given to JUCE: its LV2 wrapper names each control port after the parameter's ID, and made from
    bare indices those names collide ("1" and "2" both become "_"), losing most of the controls. */
class RynAudioParameter : public juce::AudioProcessorParameterWithID
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterValueChanged (RynAudioParameter* parameter) = 0;
        virtual void parameterChangedFromControl (RynAudioParameter*) {}
        virtual void parameterGestureStarted (RynAudioParameter*) {}
        virtual void parameterGestureEnded (RynAudioParameter*) {}
        virtual void midiLearnRequested (RynAudioParameter*, int /*command: 1 learn, 2 unlearn*/) {}
    };

    using ValueCallback = std::function<void (float)>;

    RynAudioParameter (const juce::String& parameterID, const juce::String& parameterName,
                       float defaultValue, float minimum, float maximum, float interval, float skew);
    ~RynAudioParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** The real value: the range's mapping of the current normalised value. */
    virtual float getDenormalisedValue() const;

    void setRange (float start, float end, float interval, float skew);
    juce::NormalisableRange<float> getRange() const { return range; }
    float convertFrom0to1 (float normalised) const { return range.convertFrom0to1 (normalised); }
    float convertTo0to1 (float real) const { return range.convertTo0to1 (real); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Only during construction of the owning processor: the array is read without a lock later. */
    void addValueCallback (const ValueCallback& callback);
    int getNumValueCallbacks() const { return valueCallbacks.size(); }

    bool isChanging() const noexcept { return changing.load (std::memory_order_relaxed); }

    /** Any thread, lock-free: asks for the update (listeners, then bound controls) on the message
        thread. Any number of requests before it runs give one update. */
    void scheduleUpdate() noexcept { updatePending.store (true, std::memory_order_release); }
    bool isUpdatePending() const noexcept { return updatePending.load (std::memory_order_acquire); }

    /** Message thread: runs the update if one was asked for; true when it ran. */
    bool runPendingUpdate();

    std::atomic<bool> notRegistered { false };
    std::atomic<bool> noGesture { false };
    std::atomic<bool> doubleClickReset { true };
    std::atomic<bool> valuePopup { true };
    std::atomic<bool> asyncControlUpdate { true };

    /** Set by the control binding; a disabled bound slider shows "Disabled" as the text. */
    juce::Component::SafePointer<juce::Slider> boundSlider;

protected:
    juce::String formatRealValue (float normalisedValue) const;

    /** The update itself, on the message thread: the listeners hear the value. */
    virtual void handleAsyncUpdate();

private:
    std::atomic<bool> updatePending { false };
    std::atomic<bool> changing { false };
    float normalisedDefault = 0.0f;
    std::atomic<double> value { 0.0 };
    juce::NormalisableRange<float> range;
    juce::ListenerList<Listener> listeners;
    juce::Array<ValueCallback> valueCallbacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RynAudioParameter)
};

/** Sets the real value on the user's behalf and tells the host; no change gesture. */
void setParameterValueAndNotify (RynAudioParameter& parameter, float realValue);

} // namespace orvane
