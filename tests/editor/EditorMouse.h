#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** (Until the shared tests/support mouse lands.) Drives a desktop component with mouse events through its peer, as the windowing system would.
    Positions are in the coordinates of a component inside the window. */
class EditorMouse
{
public:
    explicit EditorMouse (juce::Component& windowToDrive) : window (windowToDrive) {}

    void press (juce::Component& target, juce::Point<float> at) { send (target, at, juce::ModifierKeys::leftButtonModifier); }
    void move (juce::Component& target, juce::Point<float> at) { send (target, at, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Component& target, juce::Point<float> at) { send (target, at, {}); }

    void click (juce::Component& target, juce::Point<float> at)
    {
        press (target, at);
        release (target, at);
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().toFloat().getCentre()); }

    void doubleClick (juce::Component& target, juce::Point<float> at)
    {
        click (target, at);
        click (target, at);
    }

    void doubleClick (juce::Component& target) { doubleClick (target, target.getLocalBounds().toFloat().getCentre()); }

    /** Presses at from, moves in a few steps to to (both in target's coordinates at the press),
        releases there. */
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 4)
    {
        const auto start = inPeer (target, from);
        const auto end = start + (to - from);
        sendInPeer (start, juce::ModifierKeys::leftButtonModifier);

        for (int i = 1; i <= steps; ++i)
            sendInPeer (start + (end - start) * ((float) i / (float) steps), juce::ModifierKeys::leftButtonModifier);

        sendInPeer (end, {});
    }

    juce::Point<float> inPeer (juce::Component& target, juce::Point<float> at) const
    {
        return window.getLocalPoint (&target, at);
    }

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
    {
        sendInPeer (inPeer (target, at), mods);
    }

    void sendInPeer (juce::Point<float> at, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        // Each event a little later than the last, within the double-click time.
        time += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        pumpMessages (5);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace orvane::test
