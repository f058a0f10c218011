#include "RynAudioParameter.h"

#include <cmath>

namespace orvane
{
namespace
{
// A box's item ID for a real value: the nearest integer, halves to even (the default rounding mode).
int itemIdForRealValue (float realValue)
{
    if (! std::isfinite (realValue))
        return 0;
    return (int) std::nearbyint (juce::jlimit (-1.0e6, 1.0e6, (double) realValue));
}
} // namespace

RynAudioParameter::RynAudioParameter (const juce::String& parameterIDToUse, const juce::String& parameterName,
                                      float defaultValue, float minimum, float maximum, float interval, float skew)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parameterIDToUse, 1 }, parameterName)
{
    setRange (minimum, maximum, interval, skew);
    normalisedDefault = range.convertTo0to1 (defaultValue);
    value.store (normalisedDefault);
    valueCallbacks.ensureStorageAllocated (32);
}

RynAudioParameter::~RynAudioParameter() = default;

float RynAudioParameter::getValue() const
{
    return (float) value.load (std::memory_order_relaxed);
}

void RynAudioParameter::setValue (float newValue)
{
    // A value that is not a number (a host's NaN or infinity) would reach the filters as some
    // extreme setting: the parameter stays as it was.
    if (! std::isfinite (newValue) || getValue() == newValue)
        return;

    changing.store (true, std::memory_order_relaxed);
    value.store ((double) newValue, std::memory_order_relaxed);

    // Callbacks are called in place rather than through a copy: a copy of a std::function may
    // allocate, and hosts call this on the audio thread. The array never shrinks once built.
    for (int i = 0; i < valueCallbacks.size(); ++i)
        valueCallbacks.getReference (i) (getDenormalisedValue());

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
    return juce::String (range.convertFrom0to1 (normalisedValue), 2);
}

juce::String RynAudioParameter::getText (float normalisedValue, int) const
{
    // Component state may only be read on the message thread; elsewhere the number is shown.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* first = slider.getComponent(); first != nullptr)
            for (juce::Component* c = first; c != nullptr; c = c->getParentComponent())
                if (! c->isEnabled())
                    return "Disabled";

    return formatRealValue (normalisedValue);
}

float RynAudioParameter::getValueForText (const juce::String& text) const
{
    // Held to the range first: what lies beyond it is the range's end, as JUCE would clamp it too
    // (but only after asserting that it never has to).
    const auto real = parseFiniteNumber (text);
    return real.has_value() ? range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) *real)) : getValue();
}

std::optional<double> RynAudioParameter::parseFiniteNumber (const juce::String& text)
{
    // JUCE reads "nan" and "inf" as numbers; as a setting they mean nothing, so the text is refused.
    const auto value = text.trim().getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

float RynAudioParameter::getDenormalisedValue() const
{
    // A host may store a value outside 0..1; it maps to the end of the range.
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, getValue()));
}

void RynAudioParameter::setRange (float start, float end, float interval, float skew)
{
    range = juce::NormalisableRange<float> (start, end, interval, skew, false);

    for (auto* s : { slider.getComponent(), secondSlider.getComponent() })
    {
        if (s != nullptr)
        {
            copyRangeTo (*s);
            s->setValue (getDenormalisedValue(), juce::dontSendNotification);
        }
    }
}

void RynAudioParameter::addListener (Listener* listener)
{
    jassert (listener != nullptr);
    listeners.add (listener);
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
    if (! updatePending.exchange (false, std::memory_order_acq_rel))
        return false;

    handleAsyncUpdate();
    return true;
}

void RynAudioParameter::handleAsyncUpdate()
{
    changing.store (true, std::memory_order_relaxed);
    listeners.call ([this] (Listener& l) { l.parameterValueChanged (this); });
    updateControls();
    changing.store (false, std::memory_order_relaxed);
}

//==============================================================================
void RynAudioParameter::copyRangeTo (juce::Slider& s) const
{
    s.setRange ((double) range.start, (double) range.end, (double) range.interval);
    s.setSkewFactor ((double) range.skew, false);
}

void RynAudioParameter::bindSliderCommon (juce::Slider& s)
{
    s.addListener (this);
    s.setName (name);

    if (doubleClickReset.load (std::memory_order_relaxed))
        s.setDoubleClickReturnValue (true, (double) range.convertFrom0to1 (normalisedDefault),
                                     juce::ModifierKeys::altModifier);

    s.addMouseListener (this, false);
    copyRangeTo (s);
    s.setValue ((double) getDenormalisedValue(), juce::dontSendNotification);
}

void RynAudioParameter::attachSlider (juce::Slider* s)
{
    jassert (s != nullptr);
    valuePopup = false;
    asyncControlUpdate = true;
    slider = s;
    s->setComponentID (name);
    bindSliderCommon (*s);
}

void RynAudioParameter::attachSecondSlider (juce::Slider* s)
{
    jassert (s != nullptr);
    secondSlider = s;
    bindSliderCommon (*s);
}

void RynAudioParameter::attachButton (juce::Button* b)
{
    jassert (b != nullptr);
    asyncControlUpdate = true;
    button = b;
    b->setName (name);
    b->addMouseListener (this, false);

    {
        // Only the button's other listeners are meant to hear this, also when it was bound before.
        const juce::ScopedValueSetter<bool> pushing (pushingToControls, true);
        b->setToggleState (getValue() != 0.0f, juce::sendNotification);
    }

    b->addListener (this);
}

void RynAudioParameter::attachComboBox (juce::ComboBox* box, bool asynchronousUpdate)
{
    jassert (box != nullptr);
    asyncControlUpdate = asynchronousUpdate;
    bindComboBox (comboBox, comboBoxSelection, box, asynchronousUpdate);
}

void RynAudioParameter::attachSecondComboBox (juce::ComboBox* box)
{
    jassert (box != nullptr);
    bindComboBox (secondComboBox, secondComboBoxSelection, box, true);
}

void RynAudioParameter::bindComboBox (juce::Component::SafePointer<juce::ComboBox>& slot, int& knownSelection,
                                      juce::ComboBox* box, bool followValue)
{
    slot = box;
    box->setName (name);

    if (followValue)
    {
        box->addMouseListener (this, false);
        box->setSelectedId (itemIdForRealValue (getDenormalisedValue()), juce::sendNotification);
    }

    knownSelection = box->getSelectedId();
    box->addListener (this);
}

int* RynAudioParameter::knownSelectionOf (juce::ComboBox* box) noexcept
{
    if (box == nullptr)
        return nullptr;
    if (box == comboBox.getComponent())
        return &comboBoxSelection;
    if (box == secondComboBox.getComponent())
        return &secondComboBoxSelection;
    return nullptr;
}

bool RynAudioParameter::hasBoundControls() const noexcept
{
    return slider != nullptr || secondSlider != nullptr || button != nullptr || secondButton != nullptr
        || comboBox != nullptr || secondComboBox != nullptr;
}

void RynAudioParameter::detachControls()
{
    const auto unbind = [this] (auto& control)
    {
        if (auto* c = control.getComponent())
        {
            c->removeListener (this);
            c->removeMouseListener (this);
        }
        control = nullptr;
    };

    unbind (slider);
    unbind (secondSlider);
    unbind (button);
    unbind (secondButton);
    unbind (comboBox);
    unbind (secondComboBox);
    comboBoxSelection = secondComboBoxSelection = noKnownSelection;

    // A drag cut short by closing the editor never reports its end: the host must not be left
    // inside a gesture that nobody will close.
    gesturesOpen = 0;
    if (hostGestureOpen)
    {
        hostGestureOpen = false;
        endChangeGesture();
    }
}

void RynAudioParameter::updateControls()
{
    const auto real = getDenormalisedValue();
    const juce::ScopedValueSetter<bool> pushing (pushingToControls, true);

    pushValue (slider.getComponent(), button.getComponent(), comboBox.getComponent(), comboBoxSelection, real);
    pushValue (secondSlider.getComponent(), secondButton.getComponent(), secondComboBox.getComponent(),
               secondComboBoxSelection, real);
}

void RynAudioParameter::pushValue (juce::Slider* s, juce::Button* b, juce::ComboBox* box, int& knownSelection,
                                   float realValue)
{
    if (s != nullptr)
    {
        s->setValue ((double) realValue, juce::dontSendNotification);
    }
    else if (b != nullptr)
    {
        b->setToggleState (realValue != 0.0f, juce::sendNotification);
    }
    else if (box != nullptr)
    {
        // The box reports its selection later; what it will report (none, for a value without an
        // item) is what this parameter now knows, so that the report is not taken for a choice.
        box->setSelectedId (itemIdForRealValue (realValue), juce::sendNotification);
        knownSelection = box->getSelectedId();
    }
}

//==============================================================================
void RynAudioParameter::beginGesture()
{
    if (gesturesOpen++ == 0 && ! noGesture.load (std::memory_order_relaxed) && getParameterIndex() >= 0)
    {
        hostGestureOpen = true;
        beginChangeGesture();
    }
}

void RynAudioParameter::endGesture()
{
    if (gesturesOpen == 0)
        return; // the end of a drag that began before this parameter was bound

    if (--gesturesOpen == 0 && hostGestureOpen)
    {
        hostGestureOpen = false;
        endChangeGesture();
    }
}

void RynAudioParameter::setValueFromControl (float normalised)
{
    setValue (normalised);
    sendValueChangedMessageToListeners (normalised);
}

void RynAudioParameter::sliderDragStarted (juce::Slider*)
{
    beginGesture();
    listeners.call ([this] (Listener& l) { l.parameterGestureStarted (this); });
}

void RynAudioParameter::sliderDragEnded (juce::Slider*)
{
    endGesture();
    listeners.call ([this] (Listener& l) { l.parameterGestureEnded (this); });
}

void RynAudioParameter::sliderValueChanged (juce::Slider* s)
{
    if (pushingToControls)
        return;

    // While a value from elsewhere waits for its update, the user's change is dropped and the
    // update puts the slider back.
    if (! isChanging())
        setValueFromControl (range.convertTo0to1 ((float) s->getValue()));

    scheduleUpdate();
    changing.store (false, std::memory_order_relaxed);
    listeners.call ([this] (Listener& l) { l.parameterChangedFromControl (this); });
}

void RynAudioParameter::comboBoxChanged (juce::ComboBox* box)
{
    if (pushingToControls)
        return;

    const auto selected = box->getSelectedId();
    auto* known = knownSelectionOf (box);

    if (known != nullptr && *known == selected)
        return; // the box repeating what it was given, or the user's last choice

    if (! isChanging())
    {
        if (known != nullptr)
            *known = selected;

        beginGesture();
        setValueFromControl (range.convertTo0to1 ((float) selected));
        endGesture();
    }

    changing.store (false, std::memory_order_relaxed);
}

void RynAudioParameter::buttonClicked (juce::Button* b)
{
    if (pushingToControls)
        return;

    if (! isChanging())
    {
        // A click is an edit of its own: hosts that record touch automation want it in a gesture.
        beginGesture();
        setValueFromControl (range.convertTo0to1 (b->getToggleState() ? 1.0f : 0.0f));
        endGesture();
    }

    changing.store (false, std::memory_order_relaxed);
}

void RynAudioParameter::mouseDown (const juce::MouseEvent& e)
{
    const auto popupClick = e.mods.isPopupMenu() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());

    if (popupClick || e.getNumberOfClicks() != 2 || ! doubleClickReset.load (std::memory_order_relaxed))
        return;

    const auto realDefault = (double) range.convertFrom0to1 (normalisedDefault);

    for (auto* s : { slider.getComponent(), secondSlider.getComponent() })
        if (s != nullptr)
            s->setValue (realDefault, juce::sendNotificationAsync);
}

//==============================================================================
void setParameterValueAndNotify (RynAudioParameter& parameter, float realValue)
{
    const auto normalised = parameter.convertTo0to1 (realValue);
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

} // namespace orvane
