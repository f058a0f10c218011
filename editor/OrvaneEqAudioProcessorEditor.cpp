/*
 * Wraps a MainUI built from the processor's plugin state in the scaling editor base, and paints
 * black wherever the scaled content leaves the window uncovered.
 */
#include "OrvaneEqAudioProcessorEditor.h"

#include "MainUI.h"
#include "OrvaneEqAudioProcessor.h"

OrvaneEqAudioProcessorEditor::OrvaneEqAudioProcessorEditor (OrvaneEqAudioProcessor& eqProcessor)
    : orvane::RynAudioProcessorEditor (eqProcessor)
{
    setContent (std::make_unique<MainUI> (eqProcessor.pluginState));
}

OrvaneEqAudioProcessorEditor::~OrvaneEqAudioProcessorEditor() = default;

void OrvaneEqAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void OrvaneEqAudioProcessorEditor::resized()
{
    // The base class fits the new size and rescales the content.
    orvane::RynAudioProcessorEditor::resized();
}
