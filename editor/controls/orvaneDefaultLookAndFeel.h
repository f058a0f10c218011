#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
class PluginState;

/** The framework's drawing style, shared by the maker's editors; a product may install a subclass.
    The colour ids below are the framework's own, kept in the look-and-feel's colour table. */
class orvaneDefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int accentColourId = 0xd56d;
    static constexpr int accentColour2Id = 0xd56e;
    static constexpr int modulationRingColourId = 34;

    orvaneDefaultLookAndFeel() = default;

    /** The state whose "uiRatio" scales what is drawn; set by whoever installs this look-and-feel. */
    PluginState* pluginState = nullptr;
};
} // namespace orvane
