#pragma once

#include "AccurateLevelMeterComponent.h"
#include "BandDeleterInterface.h"
#include "ImageToggleButton.h"
#include "Knob.h"
#include "RynComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class MultiEQ;

/** The floating panel of one band: on/off switch, type and steepness boxes, expand switch, five
    knobs with text fields, the band's level meter and a delete button.

    The display binds knobs, boxes and switches to the band's parameters. A text field writes the
    engine through its setters when Return is pressed and then moves its knob (asynchronously), so
    that the parameter follows. After every Return the field shows the band's value, whether the
    entry changed it, clamped to the value it had, or held no number. Message thread only. */
class EQBandInfoComponent : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::Button::Listener
{
public:
    /** With an engine, the meter view follows the band's level meter from construction on. */
    explicit EQBandInfoComponent (MultiEQ* engine = nullptr, int bandIndex = -1);
    ~EQBandInfoComponent() override;

    /** Gives the text fields the panel's text colour, including the text already in them. */
    void updateColours();

    /** Lets go of what the user holds on the panel: a knob's drag ends (and its gesture with it),
        an open list of a box closes without a choice. For a panel that leaves the screen. */
    void releaseHeldControls();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    //==============================================================================
    juce::Colour textColour { juce::Colours::grey };
    juce::Colour gridColour { juce::Colours::grey };
    juce::Colour backgroundColour { juce::Colours::black.brighter (0.4f) };
    AccurateLevelMeterComponent meter;
    BandDeleterInterface* deleter = nullptr;
    orvane::ImageToggleButton deleteButton;
    orvane::ImageToggleButton onOffButton;
    orvane::RynComboBox typeBox { false }, steepnessBox { false };
    orvane::ImageToggleButton expandButton;
    orvane::Knob qKnob, thresholdKnob, gainKnob, frequencyKnob, ratioKnob;
    juce::String frequencyLabel { "Freq:" }, gainLabel { "Gain:" }, qLabel { "Q:" }, thresholdLabel { "Thresh:" },
        ratioLabel { "Ratio:" };
    int band = -1;
    juce::Colour bandColour;
    juce::TextEditor frequencyField, gainField, qField, thresholdField, ratioField;
    MultiEQ* multiEQ = nullptr;

    static constexpr int panelWidth = 380;
    static constexpr int panelHeight = 160;

private:
    void frequencyEntered();
    void gainEntered();
    void qEntered();
    void thresholdEntered();
    void ratioEntered();

    /** The number a field holds, or nothing when its text holds none. */
    static std::optional<float> readField (const juce::TextEditor& field);

    /** The entered number, or nothing when the text holds none or the panel has no band. */
    std::optional<float> enteredValue (const juce::TextEditor& field) const;

    /** The band's value, formatted as the knobs' echo formats it. Shown after every Return. */
    void showEngineValue (juce::TextEditor& field);
    static juce::Image deleteIcon();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandInfoComponent)
};
