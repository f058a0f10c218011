#include "EditorSizeRule.h"

namespace orvane
{

EditorSizeRule::EditorSizeRule (int width, int height) noexcept
    : baseWidth (juce::jmax (1, width)),
      baseHeight (juce::jmax (1, height)),
      // The editor's constrainer holds its ratio as the single-precision quotient: the heights
      // rounded from it are the heights the corner has always given.
      aspectRatio ((double) ((float) baseWidth / (float) baseHeight))
{
}

juce::Rectangle<int> EditorSizeRule::nearest (int width, int height) const noexcept
{
    const double w = baseWidth, h = baseHeight;
    const double scale = (w * width + h * height) / (w * w + h * h);

    // Held in floating point before rounding: a request of any size stays within int. A size
    // already on the ratio has its foot within a quarter pixel of its own width, so rounding
    // the width, not the height, gives it back unchanged.
    const double exactWidth = juce::jlimit ((double) getMinimumWidth(), w, w * scale);
    const int fittedWidth = juce::roundToInt (exactWidth);
    const int fittedHeight = juce::jlimit (getMinimumHeight(), baseHeight, juce::roundToInt (fittedWidth / aspectRatio));
    return { fittedWidth, fittedHeight };
}

} // namespace orvane
