#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Drawing helpers for the look-and-feel tests: pictures made with the software renderer, read back
    pixel by pixel. */
namespace orvane::test
{
/** An ARGB picture, cleared to the background, drawn into by the given function. */
inline juce::Image drawPicture (int width, int height, juce::Colour background,
                                const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

/** A component's own drawing over the background, as a host window would show it. */
inline juce::Image snapshotOver (juce::Component& component, juce::Colour background)
{
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    return drawPicture (component.getWidth(), component.getHeight(), background,
                        [&] (juce::Graphics& g) { g.drawImageAt (snapshot, 0, 0); });
}

inline bool channelsNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** Pixels in the area within the tolerance of the colour. */
inline int countPixels (const juce::Image& image, juce::Colour colour, int tolerance = 0,
                        juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelsNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

/** Pixels whose colour satisfies the test. */
inline int countPixelsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;
    return count;
}

inline juce::String hex (juce::Colour c)
{
    return c.toDisplayString (true);
}

/** Where pictures for a person go: editor-pictures beside the tests' working folder (the build folder). */
inline juce::File picturesFolder()
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-pictures");
    folder.createDirectory();
    return folder;
}

inline bool writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = picturesFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace orvane::test
