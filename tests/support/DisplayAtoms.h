#pragma once

namespace orvane::test
{
/** A bare virtual display (Xvfb without a window manager) lacks the window-manager atoms, which
    JUCE looks up without creating them and then uses as property names: the first desktop window
    fails with BadAtom. Creating them before JUCE opens the display, and keeping this connection
    open so that the server does not reset and forget them, lets windows, popups and peers work.
    Does nothing without a display. */
void createWindowManagerAtoms();
} // namespace orvane::test
