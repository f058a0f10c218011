#pragma once

#include "orvaneDefaultLookAndFeel.h"

namespace orvane::test
{
/** The framework look-and-feel with the few things the controls rely on made explicit: the framework's
    colour ids in its table, no drawn combo-box body, the combo-box text label over the whole box, and a
    combo-box font of a chosen height. */
class ControlsLookAndFeel : public orvaneDefaultLookAndFeel
{
public:
    ControlsLookAndFeel()
    {
        setColour (accentColourId, juce::Colours::yellow);
        setColour (accentColour2Id, juce::Colours::yellow);
        setColour (modulationRingColourId, juce::Colours::yellow);
        setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x80ffff00));
    }

    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}

    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (comboFontHeight); }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        label.setColour (juce::Label::textColourId, findColour (accentColourId));
        label.setJustificationType (juce::Justification::centred);
        label.setBounds (box.getLocalBounds());
        label.setFont (getComboBoxFont (box));
    }

    float comboFontHeight = 14.0f;
};
} // namespace orvane::test
