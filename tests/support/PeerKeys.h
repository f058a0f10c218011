#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** A key struck on the keyboard, handed to the window of a component as JUCE's X11 peer hands it
    on: the key going down, the key press with its character, the key coming up. Returns whether
    anything in the window used the press; a key nobody uses goes on to the host. */
inline bool strikeKey (juce::Component& inWindow, const juce::KeyPress& key)
{
    auto* peer = inWindow.getPeer();
    jassert (peer != nullptr); // the component must be on the desktop
    peer->handleKeyUpOrDown (true);
    const auto used = peer->handleKeyPress (key);
    peer->handleKeyUpOrDown (false);
    return used;
}

/** A character typed, as strikeKey strikes it. */
inline bool typeCharacter (juce::Component& inWindow, juce::juce_wchar c)
{
    return strikeKey (inWindow, juce::KeyPress ((int) c, juce::ModifierKeys(), c));
}
} // namespace orvane::test
