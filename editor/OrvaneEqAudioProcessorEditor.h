#pragma once

#include "RynAudioProcessorEditor.h"

class OrvaneEqAudioProcessor;

/** The product's editor: the main panel at 1202 x 722, scaled by the framework's editor base, on a
    black ground wherever the window is not of the content's ratio. */
class OrvaneEqAudioProcessorEditor : public orvane::RynAudioProcessorEditor
{
public:
    explicit OrvaneEqAudioProcessorEditor (OrvaneEqAudioProcessor& eqProcessor);
    ~OrvaneEqAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneEqAudioProcessorEditor)
};
