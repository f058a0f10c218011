#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace orvane::test
{
/** A plain window that fills itself with one colour and counts its paints. */
class PaintCountingWindow : public juce::Component
{
public:
    explicit PaintCountingWindow (juce::Colour backgroundColour) : background (backgroundColour) {}

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (background);
    }

    int paints = 0;

private:
    juce::Colour background;
};

/** Puts a component on the desktop as a window of its own and waits until it has been painted, which
    paintCount() tells. isShowing() holds as soon as the window is mapped, before the server has
    exposed it: the exposure repaints the whole window, and the server's events that come with it
    (the pointer crossing into the window, its configuration) would otherwise arrive whenever it gets
    round to them, in the middle of what a test then counts, hovers or resizes. */
template <typename PaintCount>
bool showAndWaitForFirstPaint (juce::Component& window, int styleFlags, PaintCount&& paintCount,
                               const std::string& whatWindow)
{
    window.addToDesktop (styleFlags);
    window.setVisible (true);
    return pumpUntil ([&] { return window.getPeer() != nullptr && window.isShowing() && paintCount() > 0; },
                      whatWindow + "'s first paint");
}

inline bool showAndWaitForFirstPaint (PaintCountingWindow& window, int styleFlags, const std::string& whatWindow)
{
    return showAndWaitForFirstPaint (window, styleFlags, [&window] { return window.paints; }, whatWindow);
}
} // namespace orvane::test
