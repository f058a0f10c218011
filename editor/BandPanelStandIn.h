#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds the place of the band panel in the response display until the panel itself is built:
    a hidden 380 x 160 child with the knobs the display reaches (their names are the panel's), so
    that placing, showing and the wheel on Q work as they will. */
class BandPanelStandIn : public juce::Component
{
public:
    BandPanelStandIn()
    {
        setAlwaysOnTop (true);
        for (auto* k : { &qKnob, &thresholdKnob, &gainKnob, &frequencyKnob })
            addChildComponent (*k);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (backgroundColour.withAlpha (0.9f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
        g.setColour (bandColour);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 6.0f, 2.0f);
    }

    int band = -1;
    juce::Colour bandColour, backgroundColour { juce::Colours::black.brighter (0.4f) };
    juce::Slider qKnob, thresholdKnob, gainKnob, frequencyKnob;
};
