/*
 * Stores the owning component and whether it behaves as a button or a slider.
 */
#include "DragComponent.h"

namespace orvane
{
DragComponent::DragComponent (juce::Component* owner, bool buttonLike, bool sliderLike) noexcept
    : dragComponent (owner), isButtonLike (buttonLike), isSliderLike (sliderLike)
{
}
} // namespace orvane
