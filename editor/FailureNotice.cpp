#include "FailureNotice.h"

#include "orvaneDefaultLookAndFeel.h"

FailureNotice::FailureNotice()
{
    setVisible (false);
    okButton.setButtonText ("OK");
    okButton.setClickingTogglesState (false);
    okButton.addListener (this);
    addAndMakeVisible (okButton);
}

FailureNotice::~FailureNotice() = default;

void FailureNotice::show (const juce::String& newHeading, const juce::String& newReason)
{
    heading = newHeading;
    reason = newReason;
    setVisible (true);
    toFront (false);
    repaint();
}

void FailureNotice::dismiss()
{
    setVisible (false);
}

void FailureNotice::resized()
{
    okButton.setBounds (getWidth() - 90, getHeight() - 40, 76, 28);
}

void FailureNotice::paint (juce::Graphics& g)
{
    // The scheme's button, accent and text colours, so that the notice belongs to the look in use.
    const auto& lf = getLookAndFeel();
    const auto bounds = getLocalBounds();

    g.setColour (lf.findColour (juce::TextButton::buttonColourId).withAlpha (1.0f));
    g.fillRect (bounds);
    g.setColour (lf.findColour (orvane::orvaneDefaultLookAndFeel::accentColourId));
    g.drawRect (bounds, 2);

    const auto text = lf.findColour (juce::Label::textColourId).withAlpha (1.0f);
    g.setColour (text);
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (heading, 14, 8, getWidth() - 28, 24, juce::Justification::centredLeft, true);

    g.setFont (juce::Font (16.0f));
    g.drawFittedText (reason, 14, 36, getWidth() - 118, getHeight() - 44, juce::Justification::topLeft, 4, 1.0f);
}
