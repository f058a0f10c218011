#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The keyboard focus order inside the editor, with no place the focus goes by default. JUCE hands
    the focus to the first child that takes keys whenever a window gains it or a part that takes no
    keys is clicked; in the editor that put Return, space and the arrows on a control nobody aimed
    at (a band's delete button, a list). Only what the user clicks or reaches with Tab gets the
    focus; Tab itself keeps JUCE's order. */
class EditorFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};
} // namespace orvane
