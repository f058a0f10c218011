#pragma once

#include "FirstPaint.h"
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
        // The server's pointer stays wherever an earlier test on the same display left it (a mouse
        // that follows its events moves it); inside the window it would report itself whenever the
        // server got round to it, and repaint the control beneath. Parked beyond the window, only
        // the test's own events move the mouse over the controls.
        juce::Desktop::setMousePosition ({ 40 + width + 100, 40 + height + 100 });
        window.setOpaque (true);
        window.setBounds (40, 40, width, height);
        // The server's first exposure repaints the whole window whenever it arrives: waited for
        // here, it cannot add a paint to what a test counts.
        showAndWaitForFirstPaint (window, 0, "the control window");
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
    PaintCountingWindow window { juce::Colour (0xff2a2a30) };
};
} // namespace orvane::test
