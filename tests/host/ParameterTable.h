#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace orvane::host
{
/** The plug-in's own parameters as a host knows them: the registration order is the host index.
    Index 0 is the gain range, then ten per band (band n at 1 + 10 (n - 1) + k), and "Bypass" last.
    Kept here by hand, independent of the product's code, so that a change of order, name or ID
    shows up as a difference. */
struct ParameterTable
{
    static constexpr int numBands = 16;
    static constexpr int perBand = 10;
    static constexpr int count = 2 + numBands * perBand; // 162
    static constexpr int gainRange = 0;
    static constexpr int bypass = count - 1;

    // Position k of a parameter within its band.
    enum BandParameter { enabled, gain, threshold, ratio, freq, expand, type, q, steepness, inUse };

    static constexpr int indexOf (int band, BandParameter k) { return 1 + perBand * (band - 1) + (int) k; }

    /** The name label of each band parameter, blanks included: some labels end in a blank before
        the band number and some run straight into it ("EQ Q12", "EQ Expand1"). */
    static constexpr std::array<const char*, perBand> labels { " Enabled ", " Gain ", " Threshold ", " Ratio ", " Freq ",
                                                               " Expand", " Band Type", " Q", " Filter Steepness", " In Use " };

    /** The suffix of each band parameter's ID in the plug-in's state XML. */
    static constexpr std::array<const char*, perBand> idSuffixes { "-enabled", "-gain", "-thresh", "-ratio", "-freq",
                                                                   "-Dynamic", "-filterType", "-Bandwidth", "-filterSteep", "-used" };

    static juce::String nameOf (int index)
    {
        if (index == gainRange)
            return "Gain Range";
        if (index == bypass)
            return "Bypass";
        const int band = (index - 1) / perBand + 1;
        return juce::String ("EQ") + labels[(size_t) ((index - 1) % perBand)] + juce::String (band);
    }

    /** The attribute that carries the parameter in the "PluginState" element of a saved state. */
    static juce::String stateIDOf (int index)
    {
        if (index == gainRange)
            return "EQ-gainRange";
        if (index == bypass)
            return "bypass";
        const int band = (index - 1) / perBand + 1;
        return juce::String ("EQ") + idSuffixes[(size_t) ((index - 1) % perBand)] + juce::String (band);
    }

    // Normalised values of the choice parameters: the item number over the list's maximum.
    static constexpr float gainRangeItem (int item) { return (float) item / 6.0f; }
    static constexpr float typeItem (int item) { return (float) item / 24.0f; }   // 1 Low Cut .. 5 High Shelf
    static constexpr float steepnessItem (int item) { return (float) item / 24.0f; } // 1 "12dB" .. 8 "96dB"
    enum TypeItem { lowCut = 1, highCut, peak, lowShelf, highShelf };

    /** The normalised frequency value that puts a band at hz: the value runs over 0.036..0.928 of a
        logarithmic 15 Hz..35 kHz scale. */
    static float frequencyValueFor (double hz)
    {
        const double v = std::log (hz / 15.0) / std::log (35000.0 / 15.0);
        return (float) ((v - 0.036) / 0.892);
    }
};
} // namespace orvane::host
