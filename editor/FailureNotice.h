#pragma once

#include "ImageToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A box inside the editor that tells the user what failed and why (a preset that could not be
    loaded or saved, a colour scheme that could not be used), until OK is clicked or the next
    attempt succeeds. A child of the editor rather
    than a window of its own: it goes when the host closes the editor, and nothing waits for it. */
class FailureNotice : public juce::Component,
                      private juce::Button::Listener
{
public:
    FailureNotice();
    ~FailureNotice() override;

    /** Shows the notice with a heading ("Preset not saved") and the reason, replacing any earlier one. */
    void show (const juce::String& heading, const juce::String& reason);
    void dismiss();

    const juce::String& getHeading() const noexcept { return heading; }
    const juce::String& getReason() const noexcept { return reason; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    orvane::ImageToggleButton okButton;

    static constexpr int noticeWidth = 560;
    static constexpr int noticeHeight = 130;

private:
    void buttonClicked (juce::Button*) override { dismiss(); }

    juce::String heading, reason;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailureNotice)
};
