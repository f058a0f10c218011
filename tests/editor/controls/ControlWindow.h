#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** A window on the desktop that holds the controls under test, so that mouse events reach them
    through its peer. */
class ControlWindow
{
public:
    explicit ControlWindow (int width = 320, int height = 200)
    {
        window.setOpaque (true);
        window.setBounds (40, 40, width, height);
        window.addToDesktop (0);
        window.setVisible (true);
        pumpUntil ([this] { return window.getPeer() != nullptr && window.isShowing(); }, "the control window to show");
    }

    ~ControlWindow()
    {
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    juce::Component& host() noexcept { return window; }

    /** Adds a control to the window at the given bounds. */
    void show (juce::Component& control, juce::Rectangle<int> bounds)
    {
        control.setBounds (bounds);
        window.addAndMakeVisible (control);
        pumpUntil ([&control] { return control.isShowing(); }, "the control to show");
    }

    juce::Point<float> centreOf (const juce::Component& control) const
    {
        return window.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat();
    }

private:
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2a30)); }
    };

    Window window;
};
} // namespace orvane::test
