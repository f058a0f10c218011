#pragma once

// The settings every benchmark of the equaliser runs with, shared by the in-process benchmark and the
// peer host so that both set up the plug-in the same way: sixteen bands, 48 kHz, blocks of 512, and
// the band parameters as normalised values of the plug-in's own parameters.
// Header-only, because the peer host must not link the project's library.

#include <cmath>
#include <string>
#include <vector>

namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBands = 16;

/** Band centre (or cut-off) frequencies, log-spaced from 40 Hz to 16 kHz, so that every band has
    signal in its detector and none sits at a range end. */
inline double bandFrequency (int band)
{
    return 40.0 * std::pow (16000.0 / 40.0, band / (double) (numBands - 1));
}

enum class Scenario
{
    staticPeaks,   // 16 peak bands at +3 dB, threshold 0 dB
    dynamicPeaks,  // the same with threshold -30 dB and ratio 4
    steepestCuts,  // 16 cuts at the "96dB" steepness, low and high cut in turn
    movingDynamic  // the dynamic peaks, each band's frequency changed every block
};

/** One parameter of one band: its ID suffix and name label (the plug-in's ID and name are
    "EQ" + suffix + band number and "EQ" + label + band number) and its normalised value. */
struct BandValue
{
    const char* idSuffix;
    const char* nameLabel;
    float normalised;
};

namespace normalised
{
    // Gain: the default gain range of -18 .. +18 dB.
    inline float gainDb (double dB) { return (float) ((dB + 18.0) / 36.0); }
    // Threshold: (1 - v) * -60 dB.
    inline float thresholdDb (double dB) { return (float) (1.0 + dB / 60.0); }
    // Ratio: 7 v + 1.
    inline float ratio (double r) { return (float) ((r - 1.0) / 7.0); }
    // Choice parameters carry value / 24.
    inline float choice (int value) { return (float) value / 24.0f; }
    // Frequency: the real value v of the 0.036 .. 0.928 range maps to 15 * (35000 / 15)^v Hz.
    inline float frequency (double hz)
    {
        const double v = std::log (hz / 15.0) / std::log (35000.0 / 15.0);
        return (float) ((v - 0.036) / 0.892);
    }
    // Q: real 0.2 + 19.8 p^2.
    inline float q (double realQ) { return (float) std::sqrt ((realQ - 0.2) / 19.8); }
}

constexpr int peakItem = 3, lowCutItem = 1, highCutItem = 2, steepest96dBItem = 8;

/** The band's parameter values for a scenario, in the order a host would set them: type and shape
    first, the band taken into use last. */
inline std::vector<BandValue> bandValues (Scenario scenario, int band)
{
    const bool cut = scenario == Scenario::steepestCuts;
    const bool dynamic = scenario == Scenario::dynamicPeaks || scenario == Scenario::movingDynamic;
    const int type = ! cut ? peakItem : (band % 2 == 0 ? lowCutItem : highCutItem);

    std::vector<BandValue> values {
        { "-filterType", " Band Type", normalised::choice (type) },
        { "-filterSteep", " Filter Steepness", normalised::choice (cut ? steepest96dBItem : 2) },
        { "-freq", " Freq ", normalised::frequency (bandFrequency (band)) },
        { "-Bandwidth", " Q", normalised::q (1.0) },
    };

    if (! cut)
    {
        values.push_back ({ "-gain", " Gain ", normalised::gainDb (3.0) });
        values.push_back ({ "-thresh", " Threshold ", dynamic ? normalised::thresholdDb (-30.0) : 1.0f });
        values.push_back ({ "-ratio", " Ratio ", normalised::ratio (4.0) });
    }

    values.push_back ({ "-enabled", " Enabled ", 1.0f });
    values.push_back ({ "-used", " In Use ", 1.0f });
    return values;
}

/** For the moving scenario: band's frequency parameter at a block, a slow sweep of about +-10 %
    around its place that gives a new value at every block. */
inline float movingFrequency (int band, long block)
{
    const double phase = (double) (block % 200) / 200.0;
    const double triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; // -1 .. 1
    return normalised::frequency (bandFrequency (band) * (1.0 + 0.1 * triangle));
}

inline std::string parameterId (const BandValue& v, int band)
{
    return std::string ("EQ") + v.idSuffix + std::to_string (band + 1);
}

inline std::string parameterName (const BandValue& v, int band)
{
    return std::string ("EQ") + v.nameLabel + std::to_string (band + 1);
}

inline const char* scenarioLabel (Scenario s)
{
    switch (s)
    {
        case Scenario::staticPeaks: return "16 static peak bands (+3 dB)";
        case Scenario::dynamicPeaks: return "16 dynamic peak bands (-30 dB, 4:1)";
        case Scenario::steepestCuts: return "16 cuts at \"96dB\" steepness";
        case Scenario::movingDynamic: return "16 dynamic bands, frequency moved every block";
    }
    return "";
}
} // namespace bench
