#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** A click that asks for a context menu: the right button, or a click with ctrl held. JUCE counts ctrl
    only on macOS; the controls treat it the same everywhere, so that a ctrl-click never moves a value. */
inline bool isPopupMenuClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || mods.isCtrlDown();
}
} // namespace orvane
