#pragma once

#include "Analyser.h"
#include "MultiEQ.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** What one paint of the response display draws from, beyond what changes only together with a
    repaint of the whole display (size, colours, gain range), which advances `generation`.

    Two equal sets give the same picture: the display compares the present set with the one it
    drew last and draws again only when they differ. The spectrum enters as the points of its
    curve rather than as the analyser's bins, so that a frame that moves nothing on screen (a
    spectrum decaying below the bottom of the scale) costs no paint. */
struct DisplayPictureInputs
{
    struct Band
    {
        bool inUse = false, enabled = false;
        juce::Rectangle<float> handle;
        juce::uint32 colour = 0, curveVersion = 0;

        bool operator== (const Band& other) const noexcept;
    };

    juce::uint32 generation = 0, sumVersion = 0;
    int hoveredBand = -1;
    std::array<juce::uint32, 5> colours {};
    std::array<float, 4> gainScale {};
    std::array<Band, MultiEQ::numBands> bands;

    /** The spectrum curve's points in the display's coordinates; none without an analyser. */
    bool hasSpectrum = false;
    int numSpectrumPoints = 0;
    std::array<juce::Point<float>, Analyser<float>::maxBins> spectrum;

    bool operator== (const DisplayPictureInputs& other) const noexcept;
    bool operator!= (const DisplayPictureInputs& other) const noexcept { return ! operator== (other); }
};
