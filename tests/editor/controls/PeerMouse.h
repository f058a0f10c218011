#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** A window on the desktop that holds the controls under test, and a mouse that drives them through the
    window's peer as the windowing system would: moves, presses, drags and releases with timestamps, so that
    JUCE counts clicks itself. Positions are in the window's coordinates. */
class PeerMouse
{
public:
    explicit PeerMouse (int width = 320, int height = 200)
    {
        window.setOpaque (true);
        window.setBounds (40, 40, width, height);
        window.addToDesktop (0);
        window.setVisible (true);
        pumpMessages (30);
    }

    ~PeerMouse()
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
        pumpMessages (10);
    }

    juce::Point<float> centreOf (const juce::Component& control) const
    {
        return window.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat();
    }

    void moveTo (juce::Point<float> position)
    {
        send (position, buttons);
    }

    /** Moves far from every control, so that nothing is under the mouse. */
    void leave() { moveTo ({ -100.0f, -100.0f }); }

    void press (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        moveTo (position);
        buttons = mods;
        send (position, buttons);
    }

    void dragTo (juce::Point<float> position) { send (position, buttons); }

    void release()
    {
        buttons = {};
        send (lastPosition, buttons);
    }

    /** A press and release at one place, far enough in time from the last click to be a click of its own. */
    void click (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        time += juce::MouseEvent::getDoubleClickTimeout() + 100;
        press (position, mods);
        release();
    }

    /** Two clicks within the double-click time: JUCE counts the second as a double click. */
    void doubleClick (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        click (position, mods);
        press (position, mods);
        release();
    }

    /** A press at `from`, a drag in `steps` equal moves to `to`, and a release there. */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        time += juce::MouseEvent::getDoubleClickTimeout() + 100;
        press (from, mods);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps));
        release();
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        time += 20;
        lastPosition = position;
        // The windowing system keeps the keyboard's modifiers up to date with each event; JUCE takes them
        // from there and only the buttons from the event.
        juce::ModifierKeys::currentModifiers = mods;
        // JUCE asks the system pointer where the mouse is when it decides what lies under it
        // (Component::isMouseOver), so the real pointer follows the events.
        juce::Desktop::setMousePosition (window.localPointToGlobal (position).roundToInt());
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
    }

    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2a30)); }
    };

    Window window;
    juce::ModifierKeys buttons;
    juce::Point<float> lastPosition;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace orvane::test
