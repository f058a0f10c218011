#pragma once

#include "ImageToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A box inside the editor that tells the user what failed and why (a preset that could not be
    loaded or saved, a colour scheme that could not be used), until OK is clicked or the next
    attempt succeeds. A child of the editor rather
    than a window of its own: it goes when the host closes the editor, and nothing waits for it.

    The editor scales its whole content down to a quarter; text scaled with it could not be read.
    The notice undoes that scale for itself: its sizes and fonts are screen pixels at every editor
    size, and it lays itself out again whenever the scale or the editor's size changes, inside what
    the editor shows. A reason longer than that area holds scrolls with the mouse wheel, a bar beside
    it showing where. */
class FailureNotice : public juce::Component,
                      private juce::Button::Listener,
                      private juce::ComponentListener
{
public:
    FailureNotice();
    ~FailureNotice() override;

    /** Shows the notice with a heading ("Preset not saved") and the reason, replacing any earlier one. */
    void show (const juce::String& heading, const juce::String& reason);
    void dismiss();

    const juce::String& getHeading() const noexcept { return heading; }
    const juce::String& getReason() const noexcept { return reason; }
    /** How far the reason reaches below its area (0: all of it shows), and how far it is scrolled. */
    float getReasonOverflow() const noexcept { return reasonOverflow; }
    float getReasonScroll() const noexcept { return reasonScroll; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;

    orvane::ImageToggleButton okButton;

    // On screen, whatever the editor's scale.
    static constexpr int maxWidth = 560;
    static constexpr float reasonCapHeight = 12.0f;
    static constexpr float headingCapHeight = 13.0f;
    /** Kept free between the notice and the edges of what the editor shows. */
    static constexpr int edgeMargin = 6;
    /** Where the notice would like its top, below the top bar: in the content's own units. */
    static constexpr int preferredTop = 60;

private:
    void buttonClicked (juce::Button*) override { dismiss(); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { layOut(); }

    /** The ancestors whose size or transform decide the notice's place and scale. */
    void watchAncestors();
    void forgetAncestors();
    /** The component whose pixels are the screen's for this editor: the plug-in editor (a host's
        own scaling of it stays in force), else the top-level component. */
    juce::Component* screenComponent() const;
    void layOut();

    juce::String heading, reason;
    juce::GlyphArrangement headingGlyphs, reasonGlyphs;
    /** Where the reason shows, in the notice's own pixels. */
    juce::Rectangle<float> reasonArea;
    float reasonOverflow = 0.0f, reasonScroll = 0.0f, reasonLineHeight = 0.0f;
    juce::Array<juce::Component::SafePointer<juce::Component>> watched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailureNotice)
};
