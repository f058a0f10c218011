// Draws the product's logo, 204 x 60 pixels in one colour (white) on a transparent ground, so that a
// colour scheme can recolour it pixel by pixel while each pixel keeps its coverage.
// Usage: orvane_draw_logo <output.png>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Image drawLogo()
{
    juce::Image image (juce::Image::ARGB, 204, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    // The mark: a ring around a bell over a flat line, the product in one glyph.
    const juce::Rectangle<float> ring (6.0f, 7.0f, 46.0f, 46.0f);
    g.drawEllipse (ring.reduced (1.5f), 3.0f);

    juce::Path bell;
    const float left = ring.getX() + 9.0f, right = ring.getRight() - 9.0f;
    const float base = ring.getCentreY() + 8.0f, top = ring.getY() + 11.0f;
    bell.startNewSubPath (left, base);
    for (float x = left; x <= right; x += 0.5f)
    {
        const float u = (x - ring.getCentreX()) / 6.0f;
        bell.lineTo (x, base - (base - top) * std::exp (-0.5f * u * u));
    }
    g.strokePath (bell, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The name, and the product below it, spaced out to the same width.
    g.setFont (juce::Font ("DejaVu Sans", 31.0f, juce::Font::bold).withExtraKerningFactor (0.04f));
    g.drawText ("ORVANE", juce::Rectangle<int> (60, 4, 142, 34), juce::Justification::centredLeft, false);
    g.setFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain).withExtraKerningFactor (0.32f));
    g.drawText ("DYNAMIC EQ", juce::Rectangle<int> (61, 38, 142, 16), juce::Justification::centredLeft, false);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (drawLogo(), stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << out.getFullPathName() << "\n";
    return 0;
}
