#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvane
{

/** The sizes an editor shown through one scale factor can take: its base size scaled from a
    quarter to the whole, in whole pixels, the height following the width as JUCE's constrainer
    rounds it at the editor's fixed ratio. A size restored from a host's state asks it for the
    size nearest to what the state holds, which may be off the ratio or the limits. */
class EditorSizeRule
{
public:
    EditorSizeRule (int baseWidth, int baseHeight) noexcept;

    /** The allowed size nearest to the request: the scale whose exact size lies closest to it
        (the foot of the perpendicular from the request to the line through 0 x 0 and the base
        size), held to a quarter and the whole; then the width rounded to a pixel and the height
        rounded from the width. A size this rule or the corner has given maps to itself. */
    juce::Rectangle<int> nearest (int width, int height) const noexcept;

    int getMinimumWidth() const noexcept { return baseWidth / 4; }
    int getMinimumHeight() const noexcept { return baseHeight / 4; }

private:
    int baseWidth, baseHeight;
    double aspectRatio;
};

} // namespace orvane
