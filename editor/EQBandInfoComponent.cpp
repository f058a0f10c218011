#include "EQBandInfoComponent.h"

#include "MultiEQ.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr double log10Of15 = 1.1760912590556813;        // the frequency knob's lowest frequency
constexpr double log10Span = 3.3679767852945943;        // log10 35000 - log10 15
const juce::String unsignedDigits ("0123456789.");
const juce::String signedDigits ("0123456789.-");
} // namespace

EQBandInfoComponent::EQBandInfoComponent (MultiEQ* engine, int bandIndex)
    : band (bandIndex), multiEQ (engine)
{
    setAlwaysOnTop (true);
    setOpaque (false);
    // The display redraws everything under its panel 24 times a second; the panel itself changes
    // far less often (its meter, a turned knob), so only what changed is drawn again.
    setBufferedToImage (true);

    for (auto* knob : { &qKnob, &thresholdKnob, &gainKnob, &frequencyKnob, &ratioKnob })
        addAndMakeVisible (knob);
    for (auto* knob : { &qKnob, &thresholdKnob, &ratioKnob })
        knob->addListener (this);

    expandButton.setButtonText ("Expand");
    addAndMakeVisible (expandButton);

    for (auto* box : { &typeBox, &steepnessBox })
    {
        box->drawEdges = false;
        addAndMakeVisible (box);
    }

    onOffButton.autoOnOffText = true;
    addAndMakeVisible (onOffButton);

    deleteButton.setClickingTogglesState (false);
    deleteButton.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    deleteButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentWhite);
    deleteButton.imageInsetX = 5;
    deleteButton.imageInsetY = 2;
    deleteButton.useDefaultDrawing = false;
    deleteButton.onImage = deleteButton.offImage = deleteButton.overImage = deleteIcon();
    deleteButton.setButtonText ("X");
    addAndMakeVisible (deleteButton);
    deleteButton.addListener (this);

    meter.showScale = false;
    if (multiEQ != nullptr && juce::isPositiveAndBelow (band, MultiEQ::numBands))
        meter.setUpAsBandMeter (multiEQ->levelMeters[(size_t) band]);
    addAndMakeVisible (meter);

    const auto setUpField = [this] (juce::TextEditor& field, const juce::String& allowed, std::function<void()> entered)
    {
        addAndMakeVisible (field);
        field.setFont (juce::Font (20.0f));
        field.setInputRestrictions (0, allowed);
        // The knob that carries an entry on to its parameter rewrites the field only when it moves:
        // an entry that clamps to the value the band already has would otherwise stay on screen
        // as typed, and the next keys would extend a number the band does not have.
        field.onReturnKey = [this, &field, entered = std::move (entered)]
        {
            entered();
            showEngineValue (field);
        };
    };
    setUpField (frequencyField, unsignedDigits, [this] { frequencyEntered(); });
    setUpField (gainField, signedDigits, [this] { gainEntered(); });
    setUpField (qField, unsignedDigits, [this] { qEntered(); });
    setUpField (thresholdField, signedDigits, [this] { thresholdEntered(); });
    setUpField (ratioField, unsignedDigits, [this] { ratioEntered(); });

    updateColours();
}

EQBandInfoComponent::~EQBandInfoComponent() = default;

juce::Image EQBandInfoComponent::deleteIcon()
{
    return juce::ImageCache::getFromMemory (OrvaneBinaryData::DeleteIcon_png, OrvaneBinaryData::DeleteIcon_pngSize);
}

void EQBandInfoComponent::updateColours()
{
    for (auto* field : { &frequencyField, &gainField, &qField, &thresholdField, &ratioField })
    {
        field->setColour (juce::TextEditor::textColourId, textColour);
        field->setColour (juce::TextEditor::focusedOutlineColourId, textColour);
        field->applyColourToAllText (textColour);
    }

    repaint();
}

void EQBandInfoComponent::releaseHeldControls()
{
    // A hidden knob still takes the rest of its drag, and a list outlives its hidden box: either
    // would set a value of a band no longer on screen.
    for (auto* knob : { &qKnob, &thresholdKnob, &gainKnob, &frequencyKnob, &ratioKnob })
        knob->endDrag();
    for (auto* box : { &typeBox, &steepnessBox })
        box->hidePopup();
}

void EQBandInfoComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto mid = w / 2;

    onOffButton.setBounds (10, 30, 40, 30);
    typeBox.setBounds (55, 30, 110, 30);
    steepnessBox.setBounds (162, 30, 56, 30);
    expandButton.setBounds (w - 98, 30, 68, 24);
    thresholdKnob.setBounds (w - 64, 61, 36, 36);
    ratioKnob.setBounds (w - 64, 91, 36, 36);
    frequencyKnob.setBounds (mid - 52, 61, 38, 38);
    gainKnob.setBounds (mid - 52, 91, 36, 36);
    qKnob.setBounds (mid - 52, 121, 36, 36);
    deleteButton.setBounds (w - 28, 0, 28, 20);
    meter.setBounds (w - 22, 30, 18, h - 30);
    frequencyField.setBounds (55, 69, 90, 20);
    gainField.setBounds (55, 99, 90, 20);
    qField.setBounds (55, 128, 90, 20);
    thresholdField.setBounds (mid + 70, 69, 61, 20);
    ratioField.setBounds (mid + 70, 99, 61, 20);
}

void EQBandInfoComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto mid = w / 2;

    meter.markerColour = bandColour;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.fillRect (2, h - 6, w - 4, 6);

    g.setColour (backgroundColour.withAlpha ((juce::uint8) 0xd6));
    g.fillRect (0, 0, w, h - 4);
    g.setColour (gridColour);
    g.drawRect (0, 0, w, h - 4, 2);

    g.setColour (bandColour.darker (0.3f));
    g.fillRect (0, 0, w, 20);

    g.setFont (20.0f);
    g.setColour (textColour);
    g.drawSingleLineText (frequencyLabel, 12, 85);
    g.drawSingleLineText (gainLabel, 12, 115);
    g.drawSingleLineText (qLabel, 12, 145);
    g.drawSingleLineText (thresholdLabel, mid + 8, 85);
    g.drawSingleLineText (ratioLabel, mid + 8, 115);

    // Peak and shelves compress: their dynamic controls get a heading and a divider.
    if (typeBox.getSelectedItemIndex() >= 2)
    {
        g.drawSingleLineText ("Compress:", mid + 2, 48);
        g.drawRect (mid - 7, 28, 1, h - 38, 1);
    }
}

void EQBandInfoComponent::sliderValueChanged (juce::Slider* slider)
{
    const auto v = slider->getValue();

    if (slider == &qKnob)
    {
        qField.setText (juce::String (v, 3), juce::dontSendNotification);
    }
    else if (slider == &thresholdKnob)
    {
        // + 0 turns the -0 of a full knob into 0, shown as "0.00" rather than "-0.00".
        const auto thresholdDb = juce::jmin ((float) ((1.0 - v) * -60.0), 0.0f) + 0.0f;
        meter.updateThresholdFader (thresholdDb);
        thresholdField.setText (juce::String (thresholdDb, 2), juce::dontSendNotification);
    }
    else if (slider == &ratioKnob)
    {
        ratioField.setText (juce::String (7.0 * v + 1.0, 2), juce::dontSendNotification);
    }

    repaint();
}

void EQBandInfoComponent::buttonClicked (juce::Button*)
{
    if (deleter != nullptr)
        deleter->deleteBand (this);
}

//==============================================================================
std::optional<float> EQBandInfoComponent::readField (const juce::TextEditor& field)
{
    // What the field's filter admits can still hold no number ("", "-", ".", "-."): Return on such a
    // text is no value to set. A text that starts with a number is read as far as it goes.
    const auto text = field.getText(); // TextEditor hands out a copy: it must outlive the pointer
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '.')
        ++p;
    if (! p.isDigit())
        return std::nullopt;

    return (float) text.getDoubleValue();
}

void EQBandInfoComponent::showEngineValue (juce::TextEditor& field)
{
    if (multiEQ == nullptr || ! juce::isPositiveAndBelow (band, MultiEQ::numBands))
        return;

    const auto& settings = multiEQ->getBandSettings (band);
    const auto b = (size_t) band;

    if (&field == &frequencyField)
        field.setText (juce::String (settings.frequency.load (std::memory_order_relaxed), 2), juce::dontSendNotification);
    else if (&field == &gainField)
        field.setText (juce::String (multiEQ->bandGain[b].load (std::memory_order_relaxed), 2), juce::dontSendNotification);
    else if (&field == &qField)
        field.setText (juce::String (settings.q.load (std::memory_order_relaxed), 3), juce::dontSendNotification);
    else if (&field == &thresholdField)
        field.setText (juce::String (multiEQ->bandThreshold[b].load (std::memory_order_relaxed) + 0.0f, 2), juce::dontSendNotification);
    else if (&field == &ratioField)
        field.setText (juce::String (settings.ratio.load (std::memory_order_relaxed), 2), juce::dontSendNotification);
}

std::optional<float> EQBandInfoComponent::enteredValue (const juce::TextEditor& field) const
{
    if (multiEQ == nullptr || ! juce::isPositiveAndBelow (band, MultiEQ::numBands))
        return std::nullopt;

    return readField (field);
}

void EQBandInfoComponent::frequencyEntered()
{
    const auto entered = enteredValue (frequencyField);
    if (! entered.has_value())
        return;

    const auto hz = juce::jlimit (20.0f, 20000.0f, *entered);
    const auto v = (float) ((std::log10 ((double) hz) - log10Of15) / log10Span);

    // The frequency the knob's parameter will set, so that the engine does not move again when it does.
    multiEQ->applyBandFrequency (band, v);
    frequencyKnob.setValue (v, juce::sendNotificationAsync);
}

void EQBandInfoComponent::gainEntered()
{
    const auto entered = enteredValue (gainField);
    if (! entered.has_value())
        return;

    const auto lo = (float) multiEQ->gainRangeMin.load();
    const auto hi = (float) multiEQ->gainRangeMax.load();
    const auto db = juce::jlimit (lo, hi, *entered);
    const auto v = juce::jlimit (0.0f, 1.0f, (db - lo) / (hi - lo));

    multiEQ->applyBandGain (band, v);
    gainKnob.setValue (v, juce::sendNotificationAsync);
}

void EQBandInfoComponent::qEntered()
{
    const auto entered = enteredValue (qField);
    if (! entered.has_value())
        return;

    const auto q = juce::jlimit (0.1f, 20.0f, *entered);
    multiEQ->setBandQ (band, (double) q);
    qKnob.setValue (q, juce::sendNotificationAsync);
}

void EQBandInfoComponent::thresholdEntered()
{
    const auto entered = enteredValue (thresholdField);
    if (! entered.has_value())
        return;

    const auto thresholdDb = juce::jlimit (-60.0f, 0.0f, *entered);
    const auto v = thresholdDb / 60.0f + 1.0f;

    multiEQ->applyBandThreshold (band, v);
    thresholdKnob.setValue (v, juce::sendNotificationAsync);
}

void EQBandInfoComponent::ratioEntered()
{
    const auto entered = enteredValue (ratioField);
    if (! entered.has_value())
        return;

    const auto ratio = juce::jlimit (1.0f, 8.0f, *entered);
    const auto v = (ratio - 1.0f) / 7.0f;

    multiEQ->setBandRatio (band, 7.0f * v + 1.0f);
    ratioKnob.setValue (v, juce::sendNotificationAsync);
}
