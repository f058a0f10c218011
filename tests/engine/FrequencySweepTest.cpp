#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Frequency automation that sweeps: the band follows the parameter as it moves, arrives where the
// parameter stops within one block plus 11 ms, and never rises above the settings it passes.
namespace frequency_sweep_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double rate = 48000.0;
constexpr double finalHz = 10000.0;
constexpr double sweepSeconds = 1.0;
constexpr double holdBefore = 0.25, holdAfter = 0.3;
constexpr double allowedAboveDb = 1.5;
constexpr double gridOctaves = 0.25; // the spacing of the settings held still for comparison

struct SweepCase
{
    const char* name;
    Setting band;
    double octavesPerSecond;
    int blockSize;
};

std::ostream& operator<< (std::ostream& os, const SweepCase& c) { return os << c.name; }

int samples (double seconds) { return (int) std::lround (seconds * rate); }

/** Where the parameter is at a time from the start of the sweep. */
double sweepFrequency (double octavesPerSecond, double t)
{
    return finalHz * std::pow (2.0, octavesPerSecond * (std::clamp (t, 0.0, sweepSeconds) - sweepSeconds));
}

/** The settings the sweep passes, held still: one every gridOctaves along its path, and beyond
    its ends by one more. Built once for each band and speed; block sizes share them. */
struct References
{
    References (const Setting& band, double octavesPerSecond, const Noise& noise)
    {
        const double octaves = octavesPerSecond * sweepSeconds;
        for (double o = -gridOctaves; o <= octaves + gridOctaves + 1e-9; o += gridOctaves)
        {
            auto s = band;
            s.frequency = std::min (finalHz * std::pow (2.0, o - octaves), 20000.0);
            frequencies.push_back (s.frequency);
            outputs.push_back (held (rate, s, noise, 512));
        }
    }

    /** The largest peak in [from, to) of the settings between loHz and hiHz. */
    double peak (double loHz, double hiHz, int from, int to) const
    {
        double p = 0.0;
        for (size_t i = 0; i < frequencies.size(); ++i)
            if (frequencies[i] >= loHz && frequencies[i] <= hiHz)
                p = std::max (p, outputs[i].peak (from, to));
        return p;
    }

    std::vector<double> frequencies;
    std::vector<Output> outputs;
};

struct SweepOutcome
{
    double worstAboveDb = -HUGE_VAL; // the sweep's peak over the settings it passes, worst window
    double lagMs = 0.0;              // from the parameter's stop until the band stays within -40 dB of the held final setting
};

SweepOutcome sweep (const SweepCase& c, const Noise& noise, const References& references, const Output& finalHeld)
{
    auto start = c.band;
    start.frequency = sweepFrequency (c.octavesPerSecond, 0.0);
    Player player (rate, start);
    Output out (noise.size());

    const int sweepStart = samples (holdBefore);
    // The first sample of the block that brought the parameter to its final value.
    const int stop = playMoving (player, noise, out, rate, c.blockSize, ValueTiming {}, sweepStart, sweepSeconds,
                                 [&] (double t)
                                 {
                                     auto s = c.band;
                                     s.frequency = sweepFrequency (c.octavesPerSecond, t);
                                     return s;
                                 });

    SweepOutcome outcome;

    // Windows of 50 ms from the sweep's start to the end; each against the settings the parameter
    // passed in it and in the block before (the band follows one block behind at most).
    const int window = samples (0.05);
    for (int from = sweepStart; from < noise.size(); from += window)
    {
        const int to = std::min (from + window, noise.size());
        const double loHz = sweepFrequency (c.octavesPerSecond, (double) (from - c.blockSize - sweepStart) / rate);
        const double hiHz = sweepFrequency (c.octavesPerSecond, (double) (to - sweepStart) / rate);
        const double bound = references.peak (loHz * std::pow (2.0, -gridOctaves), hiHz * std::pow (2.0, gridOctaves), from, to);
        outcome.worstAboveDb = std::max (outcome.worstAboveDb, decibels (out.peak (from, to) / bound));
    }

    outcome.lagMs = arrivalMs (out, finalHeld, stop, rate);
    return outcome;
}

class FrequencySweep : public testing::TestWithParam<SweepCase> {};

TEST_P (FrequencySweep, FollowsWithinABlockAndStaysWithinTheSettingsItPasses)
{
    const auto& c = GetParam();
    const Noise noise (samples (holdBefore + sweepSeconds + holdAfter) + c.blockSize);
    const References references (c.band, c.octavesPerSecond, noise);
    auto final = c.band;
    final.frequency = finalHz;
    const auto finalHeld = held (rate, final, noise);

    const auto outcome = sweep (c, noise, references, finalHeld);
    RecordProperty ("above_settings_dB", juce::String (outcome.worstAboveDb, 1).toStdString());
    RecordProperty ("lag_ms", juce::String (outcome.lagMs, 1).toStdString());

    EXPECT_LE (outcome.worstAboveDb, allowedAboveDb);
    const double allowedLagMs = 1000.0 * c.blockSize / rate + 11.0;
    EXPECT_LE (outcome.lagMs, allowedLagMs) << "the band arrived " << outcome.lagMs << " ms after the parameter stopped";
}

std::vector<SweepCase> sweepCases()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto* band : { "PeakQ2", "PeakQ12", "HighCut48" })
            for (auto* speed : { "Half", "Two", "Eight" })
                for (auto* block : { "64", "512", "2048" })
                    n.push_back (std::string (band) + "_" + speed + "OctavesPerSecond_Blocks" + block);
        return n;
    }();

    const Setting bands[] = { { "Peak", 12, 12.0, 2.0 }, { "Peak", 12, 12.0, 12.0 }, { "High Cut", 48 } };
    std::vector<SweepCase> cases;
    size_t i = 0;
    for (const auto& band : bands)
        for (double speed : { 0.5, 2.0, 8.0 })
            for (int block : { 64, 512, 2048 })
                cases.push_back ({ names[i++].c_str(), band, speed, block });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Cases, FrequencySweep, testing::ValuesIn (sweepCases()),
                          [] (const testing::TestParamInfo<SweepCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
} // namespace frequency_sweep_test
