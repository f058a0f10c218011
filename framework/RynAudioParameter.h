#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <limits>
#include <optional>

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
    bare indices those names collide ("1" and "2" both become "_"), losing most of the controls.

    The parameter also listens to the editor's controls bound to it: a user change sets the value
    and tells the host, and a value set anywhere else reaches the controls in the asynchronous
    update. Binding, the control handlers and the control pointers belong to the message thread. */
class RynAudioParameter : public juce::AudioProcessorParameterWithID,
                          private juce::Slider::Listener,
                          private juce::Button::Listener,
                          private juce::ComboBox::Listener,
                          private juce::MouseListener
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

    /** Bound sliders take the new range and the current value, without notification. */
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

    /** An edit of the user's made outside the bound controls (a handle drag, a band created or
        deleted): while it lives, the values set on the parameter reach the host inside one change
        gesture, nested with the controls' own. Message thread. A gesture still open when the
        controls are detached has been ended there; its end then changes nothing. */
    class ScopedGesture
    {
    public:
        explicit ScopedGesture (RynAudioParameter& p) : parameter (p) { parameter.beginGesture(); }
        ~ScopedGesture() { parameter.endGesture(); }

    private:
        RynAudioParameter& parameter;
        JUCE_DECLARE_NON_COPYABLE (ScopedGesture)
    };

    //==============================================================================
    // Bound controls (message thread)

    /** The first slider: takes the parameter's name, range, skew and value; the value popup goes off. */
    void attachSlider (juce::Slider* slider);
    void attachSecondSlider (juce::Slider* slider);
    void attachButton (juce::Button* button);

    /** With asynchronousUpdate the box also follows the value and selects it now. */
    virtual void attachComboBox (juce::ComboBox* comboBox, bool asynchronousUpdate);
    virtual void attachSecondComboBox (juce::ComboBox* comboBox);

    /** Unbinds every control; a drag still open ends its host gesture. */
    void detachControls();

    juce::Slider* getSlider() const noexcept { return slider.getComponent(); }
    juce::Slider* getSecondSlider() const noexcept { return secondSlider.getComponent(); }
    juce::Button* getButton() const noexcept { return button.getComponent(); }
    juce::Button* getSecondButton() const noexcept { return secondButton.getComponent(); }
    juce::ComboBox* getComboBox() const noexcept { return comboBox.getComponent(); }
    juce::ComboBox* getSecondComboBox() const noexcept { return secondComboBox.getComponent(); }
    bool hasBoundControls() const noexcept;

    /** Any thread, lock-free: asks for the update (listeners, then bound controls) on the message
        thread. Any number of requests before it runs give one update. */
    void scheduleUpdate() noexcept
    {
        updatePending.store (true, std::memory_order_release);
        if (auto* signal = updateSignal.load (std::memory_order_acquire))
            signal->store (true, std::memory_order_release);
    }
    bool isUpdatePending() const noexcept { return updatePending.load (std::memory_order_acquire); }

    /** Message thread: runs the update if one was asked for; true when it ran. */
    bool runPendingUpdate();

    /** A flag raised after this parameter's own at every request: the poller that runs the updates
        looks at its one flag instead of every parameter's. Null when nothing polls the parameter;
        whoever sets it clears it before the flag goes. */
    void setUpdateSignal (std::atomic<bool>* signal) noexcept { updateSignal.store (signal, std::memory_order_release); }

    std::atomic<bool> notRegistered { false };
    std::atomic<bool> noGesture { false };
    std::atomic<bool> doubleClickReset { true };
    std::atomic<bool> valuePopup { true };
    std::atomic<bool> asyncControlUpdate { true };

protected:
    juce::String formatRealValue (float normalisedValue) const;

    /** The number a host's text gives, or nothing when it is not a finite number. */
    static std::optional<double> parseFiniteNumber (const juce::String& text);

    /** The update itself, on the message thread: the listeners hear the value, then the bound
        controls take it. */
    virtual void handleAsyncUpdate();

private:
    static constexpr int noKnownSelection = std::numeric_limits<int>::min();

    void updateControls();
    void pushValue (juce::Slider*, juce::Button*, juce::ComboBox*, int& knownSelection, float realValue);

    void bindComboBox (juce::Component::SafePointer<juce::ComboBox>& slot, int& knownSelection,
                       juce::ComboBox* box, bool followValue);
    void copyRangeTo (juce::Slider& s) const;
    void bindSliderCommon (juce::Slider& s);
    int* knownSelectionOf (juce::ComboBox* box) noexcept;

    void beginGesture();
    void endGesture();
    void setValueFromControl (float normalised);

    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonStateChanged (juce::Button*) override {}
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void mouseDown (const juce::MouseEvent&) override;

    std::atomic<bool> updatePending { false };
    std::atomic<std::atomic<bool>*> updateSignal { nullptr };
    std::atomic<bool> changing { false };
    float normalisedDefault = 0.0f;
    std::atomic<double> value { 0.0 };
    juce::NormalisableRange<float> range;
    juce::ListenerList<Listener> listeners;
    juce::Array<ValueCallback> valueCallbacks;

    juce::Component::SafePointer<juce::Slider> slider, secondSlider;
    juce::Component::SafePointer<juce::Button> button, secondButton;
    juce::Component::SafePointer<juce::ComboBox> comboBox, secondComboBox;

    // The selection each box was last given or last reported by the user: a change message that
    // repeats it is the box echoing the value back, not a choice.
    int comboBoxSelection = noKnownSelection, secondComboBoxSelection = noKnownSelection;

    // Gestures opened by controls and not yet closed; the host's gesture stays open while any is.
    int gesturesOpen = 0;
    bool hostGestureOpen = false;
    bool pushingToControls = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RynAudioParameter)
};

/** Sets the real value on the user's behalf and tells the host; no change gesture. */
void setParameterValueAndNotify (RynAudioParameter& parameter, float realValue);

} // namespace orvane
