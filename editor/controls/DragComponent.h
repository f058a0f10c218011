#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The framework's mix-in for its draggable controls (the knob and the image toggle button): which
    component it is and what kind of control. Plain data, no virtual functions. */
class DragComponent
{
public:
    DragComponent (juce::Component* owner, bool buttonLike, bool sliderLike) noexcept;

    juce::Component* dragComponent = nullptr;
    bool isButtonLike = false;
    bool isSliderLike = false;
};
} // namespace orvane
