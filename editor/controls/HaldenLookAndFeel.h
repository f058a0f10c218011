#pragma once

#include "orvaneDefaultLookAndFeel.h"

/** The product's drawing style: the framework's, with its own colours and fonts, text buttons without
    a face, filled toggles, accent bars and its own tooltips. Sizes of value popups follow the editor's
    scale ("uiRatio" of the state it is given). */
class HaldenLookAndFeel : public orvane::orvaneDefaultLookAndFeel
{
public:
    HaldenLookAndFeel();

    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The tooltip's text, centred and balanced over lines at most 800 wide; placement and drawing
        share it so that the box fits what is drawn. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

private:
    /** Accent 2 for a component flagged "Colour2", else the accent. */
    juce::Colour accentFor (const juce::Component&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HaldenLookAndFeel)
};
