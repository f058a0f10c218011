#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** Keeps the keyboard focus where a click put it. A host that embeds the editor's window (Ardour)
    holds the focus in its own window; a click on a text field makes the field take the focus and
    the window with it, and the window's focus-in, handled with the click's own events, gives the
    focus back to whatever part held it when the window last lost it. Once those events are done,
    the clicked part gets it again. Message thread only. */
class ClickedFocusKeeper : private juce::MouseListener,
                           private juce::AsyncUpdater
{
public:
    /** Follows the clicks on every part of the container, for as long as this object lives. */
    explicit ClickedFocusKeeper (juce::Component& containerToWatch);
    ~ClickedFocusKeeper() override;

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void handleAsyncUpdate() override;

    juce::Component& container;
    juce::Component::SafePointer<juce::Component> clicked;

    JUCE_DECLARE_NON_COPYABLE (ClickedFocusKeeper)
};
} // namespace orvane
