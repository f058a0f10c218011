// Draws the band panel's delete icon and writes it as a PNG: a light cross with a dark rim, so it
// reads on every band colour of the panel's title strip. The product embeds the PNG from
// resources/; run this again only to change the picture:
//   cmake --build build --target MakeDeleteIcon && build/tools/MakeDeleteIcon resources/DeleteIcon.png

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: MakeDeleteIcon <output.png>\n";
        return 2;
    }

    constexpr int size = 32;
    juce::Image icon (juce::Image::ARGB, size, size, true);

    {
        juce::Graphics g (icon);
        juce::Path cross;
        constexpr float inset = 8.0f;
        cross.startNewSubPath (inset, inset);
        cross.lineTo (size - inset, size - inset);
        cross.startNewSubPath (size - inset, inset);
        cross.lineTo (inset, size - inset);

        const auto stroke = [&cross, &g] (float width, juce::Colour colour)
        {
            g.setColour (colour);
            g.strokePath (cross, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        stroke (8.0f, juce::Colour (0xb0000000));
        stroke (4.5f, juce::Colour (0xfff2f2f2));
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (icon, out))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
