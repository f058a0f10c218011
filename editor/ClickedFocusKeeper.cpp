#include "ClickedFocusKeeper.h"

namespace orvane
{
ClickedFocusKeeper::ClickedFocusKeeper (juce::Component& containerToWatch) : container (containerToWatch)
{
    container.addMouseListener (this, true);
}

ClickedFocusKeeper::~ClickedFocusKeeper()
{
    container.removeMouseListener (this);
}

void ClickedFocusKeeper::mouseDown (const juce::MouseEvent& event)
{
    // Listeners hear a press after the pressed part took the focus: only a part that holds it now
    // was given it by this click.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || ! container.isParentOf (focused)
        || ! (focused == event.originalComponent || focused->isParentOf (event.originalComponent)))
        return;

    clicked = focused;
    triggerAsyncUpdate();
}

void ClickedFocusKeeper::handleAsyncUpdate()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (clicked != nullptr && clicked->isShowing() && ! clicked->hasKeyboardFocus (true)
        && focused != nullptr && (focused == &container || container.isParentOf (focused)))
        clicked->grabKeyboardFocus();
    clicked = nullptr;
}
} // namespace orvane
