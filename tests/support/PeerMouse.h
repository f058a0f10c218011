#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** Real mouse input for a component on the desktop: every event enters through the window's peer,
    as the windowing system would deliver it, so the component's own handlers and its mouse
    listeners all take part. Events carry timestamps from a clock of its own, which decide JUCE's
    click counts: clicks 50 ms apart make a double click, single clicks are kept a second apart. */
class PeerMouse
{
public:
    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;

    void down (juce::Component& c, juce::Point<float> local, int modifierFlags = left)
    {
        move (c, local, modifierFlags & ~juce::ModifierKeys::allMouseButtonModifiers);
        send (c, local, modifierFlags, 10);
        lastButtons = modifierFlags;
    }

    void dragTo (juce::Component& c, juce::Point<float> local) { send (c, local, lastButtons, 16); }

    void up (juce::Component& c, juce::Point<float> local)
    {
        send (c, local, lastButtons & ~juce::ModifierKeys::allMouseButtonModifiers, 10);
        lastButtons = 0;
    }

    void move (juce::Component& c, juce::Point<float> local, int modifierFlags = 0) { send (c, local, modifierFlags, 10); }

    /** A click of its own: the previous click is long past. */
    void click (juce::Component& c, juce::Point<float> local, int modifierFlags = left)
    {
        clock += 1000;
        down (c, local, modifierFlags);
        up (c, local);
    }

    void doubleClick (juce::Component& c, juce::Point<float> local)
    {
        click (c, local);
        clock += 50;
        down (c, local);
        up (c, local);
    }

    /** Press at from, move by step n times, release. */
    void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> step, int steps)
    {
        clock += 1000;
        down (c, from);
        for (int i = 1; i <= steps; ++i)
            dragTo (c, from + step * (float) i);
        up (c, from + step * (float) steps);
    }

    void wheel (juce::Component& c, juce::Point<float> local, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        clock += 100;
        peerOf (c).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (c, local), clock, details);
    }

private:
    static juce::ComponentPeer& peerOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        jassert (peer != nullptr); // the component must be on the desktop
        return *peer;
    }

    static juce::Point<float> toPeer (juce::Component& c, juce::Point<float> local)
    {
        auto& top = peerOf (c).getComponent();
        return top.getLocalPoint (&c, local);
    }

    void send (juce::Component& c, juce::Point<float> local, int modifierFlags, int millisecondsLater)
    {
        clock += millisecondsLater;
        const juce::ModifierKeys mods (modifierFlags);
        juce::ModifierKeys::currentModifiers = mods;
        peerOf (c).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (c, local), mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, clock);
    }

    juce::int64 clock = juce::Time::currentTimeMillis();
    int lastButtons = 0;
};
} // namespace orvane::test
