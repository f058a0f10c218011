#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** Real mouse input for components on the desktop: every event enters through the window's peer, as
    the windowing system would deliver it, so the component's own handlers and its mouse listeners
    all take part. Positions are in the coordinates of the component named with each event.

    Modifier flags are those of juce::ModifierKeys: buttons and keys together (left | ctrl). As on a
    real system, the keys held are published in ModifierKeys::currentModifiers before each event,
    since JUCE reads the keys from there and only the buttons from the event; a move carries the keys
    but never a button.

    Events carry timestamps from a clock of its own, which decide JUCE's click counts: each event is
    a little later than the one before, a click or a drag starts well after the last click, and the
    second click of doubleClick() follows within the double-click time. */
class PeerMouse
{
public:
    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
    static constexpr int right = juce::ModifierKeys::rightButtonModifier;

    /** With movesPointer, the system's pointer follows the events: JUCE asks it what lies under the
        mouse (Component::isMouseOver). Only for tests that hold the display's pointer to themselves. */
    explicit PeerMouse (bool movesPointer = false) : followPointer (movesPointer) {}

    ~PeerMouse() { juce::ModifierKeys::currentModifiers = {}; }

    /** A move with no button down; keys (shift, ctrl) may be held. */
    void move (juce::Component& c, juce::Point<float> local, int keys = 0)
    {
        send (c, local, keys & ~juce::ModifierKeys::allMouseButtonModifiers);
    }

    /** Moves far outside the window of c, so that nothing of it is under the mouse; buttons held
        stay held. */
    void leave (juce::Component& c) { send (peerOf (c).getComponent(), { -100.0f, -100.0f }, held); }

    /** Moves to the place, then presses the buttons given (with any keys). */
    void press (juce::Component& c, juce::Point<float> local, int flags = left)
    {
        move (c, local, flags);
        held = flags;
        send (c, local, held);
    }

    /** A move with the buttons and keys of the last press still held. */
    void dragTo (juce::Component& c, juce::Point<float> local) { send (c, local, held); }

    /** Lets the buttons go at the place given; the keys stay held for the event. */
    void release (juce::Component& c, juce::Point<float> local)
    {
        send (c, local, held & ~juce::ModifierKeys::allMouseButtonModifiers);
        held = 0;
    }

    /** Lets the buttons go where the last event was. */
    void release()
    {
        if (auto* c = lastComponent.getComponent())
            release (*c, lastPosition);
        held = 0;
    }

    /** Lets enough time pass that the next press is a click of its own, not counted with earlier
        ones (JUCE counts a click up to twice the double-click time after the last). */
    void startGesture() { clock += 2 * juce::MouseEvent::getDoubleClickTimeout() + 100; }

    /** A click of its own: the previous click is long past. */
    void click (juce::Component& c, juce::Point<float> local, int flags = left)
    {
        startGesture();
        press (c, local, flags);
        release (c, local);
    }

    void click (juce::Component& c, int flags = left) { click (c, centreOf (c), flags); }

    /** Two clicks within the double-click time: JUCE counts the second as a double click. */
    void doubleClick (juce::Component& c, juce::Point<float> local, int flags = left)
    {
        click (c, local, flags);
        press (c, local, flags);
        release (c, local);
    }

    void doubleClick (juce::Component& c, int flags = left) { doubleClick (c, centreOf (c), flags); }

    /** A press at from, a drag in equal steps to to, and a release there. Both places are taken in
        c as it is at the press: a pointer moves over the screen, not with what it drags (a corner
        that resizes its window). */
    void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, int steps = 4, int flags = left)
    {
        auto& top = peerOf (c).getComponent();
        const auto start = toPeer (c, from);
        const auto end = toPeer (c, to);
        startGesture();
        press (top, start, flags);
        for (int i = 1; i <= steps; ++i)
            dragTo (top, start + (end - start) * ((float) i / (float) steps));
        release (top, end);
    }

    void wheel (juce::Component& c, juce::Point<float> local, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        startGesture();
        peerOf (c).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (c, local), clock, details);
    }

    static juce::Point<float> centreOf (const juce::Component& c) { return c.getLocalBounds().toFloat().getCentre(); }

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

    // JUCE counts a third click up to twice the double-click time after the first.

    void send (juce::Component& c, juce::Point<float> local, int flags)
    {
        clock += 20;
        lastComponent = &c;
        lastPosition = local;
        const juce::ModifierKeys mods (flags);
        juce::ModifierKeys::currentModifiers = mods;
        auto& peer = peerOf (c);
        const auto inPeer = toPeer (c, local);
        if (followPointer)
            juce::Desktop::setMousePosition (peer.getComponent().localPointToGlobal (inPeer).roundToInt());
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }

    const bool followPointer;
    int held = 0;
    juce::Component::SafePointer<juce::Component> lastComponent;
    juce::Point<float> lastPosition;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

/** Buttons and keys as the control tests hand them to a component's mouse handlers directly. */
namespace buttons
{
using Mods = juce::ModifierKeys;
inline const Mods leftButton { Mods::leftButtonModifier };
inline const Mods rightButton { Mods::rightButtonModifier };
inline const Mods ctrlLeft { Mods::leftButtonModifier | Mods::ctrlModifier };
inline const Mods altLeft { Mods::leftButtonModifier | Mods::altModifier };
inline const Mods altRight { Mods::rightButtonModifier | Mods::altModifier };
} // namespace buttons
} // namespace orvane::test
