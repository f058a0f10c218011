#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Two parameters of one band moving at once, each on its own timing: a frequency dragged by hand
// (a value every 16 ms) while an automation lane plays the gain, Q, threshold or ratio at every
// block, or two timers whose values land in different blocks. Each parameter glides over the time
// since its own value before, and one moving does not disturb the other's glide: the band sounds
// as the same two paths sent at every block, each one its own interval later.
namespace two_lane_automation_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double holdBefore = 0.25;
constexpr double moveSeconds = 1.0;

/** One parameter moving from `from` to `to` over the move, with its values on a timing of its own. */
struct Lane
{
    Parameter parameter;
    double from, to;
    double interval;     // seconds between values; 0: every block
    int blocksLate = 0;  // each value reaches the band this many blocks after its time

    double at (double t) const
    {
        const double x0 = position (parameter, from), x1 = position (parameter, to);
        return x0 + (x1 - x0) * std::clamp (t / moveSeconds, 0.0, 1.0);
    }

    /** How far behind its path a band that glides to each value over the time until the next one
        stands, in seconds. */
    double lag (double blockSeconds) const { return ValueTiming { interval }.between (blockSeconds) + blocksLate * blockSeconds; }
};

struct TwoLaneCase
{
    const char* name;
    Setting band;
    Lane second;
    int blockSize;
    double boundDb;
};

std::ostream& operator<< (std::ostream& os, const TwoLaneCase& c) { return os << c.name; }

constexpr double rate = 48000.0;
const Lane draggedFrequency { Parameter::frequency, 500.0, 8000.0, editorTick };

/** Plays the input while both lanes move from `start` on. With `delays` the lanes send a value at
    every block instead, the path as it stood that many seconds before. */
Output play (const TwoLaneCase& c, const Noise& noise, int start, const double* delays = nullptr)
{
    const Lane* lanes[] = { &draggedFrequency, &c.second };
    Setting setting = c.band;
    for (const auto* lane : lanes)
        setting = withPosition (setting, lane->parameter, lane->at (0.0));

    Player player (rate, setting);
    Output out (noise.size());
    ValueClock clocks[] = { ValueClock ({ draggedFrequency.interval }, moveSeconds), ValueClock ({ c.second.interval }, moveSeconds) };
    const double blockSeconds = c.blockSize / rate;
    for (int first = 0; first < noise.size(); first += c.blockSize)
    {
        const double t = (double) (first - start) / rate;
        for (int i = 0; i < 2; ++i)
        {
            double valueTime = t - (delays != nullptr ? delays[i] : 0.0);
            if (delays == nullptr && ! clocks[i].valueAt (t - lanes[i]->blocksLate * blockSeconds, valueTime))
                continue;
            setting = withPosition (setting, lanes[i]->parameter, lanes[i]->at (valueTime));
        }
        player.apply (setting, Move::automated);
        player.play (noise.left, noise.right, out.left, out.right, first, std::min (c.blockSize, noise.size() - first));
    }
    return out;
}

class TwoLanes : public testing::TestWithParam<TwoLaneCase> {};

TEST_P (TwoLanes, EachParameterGlidesOnItsOwnTimeAsTheSamePathsSentAtEveryBlock)
{
    const auto& c = GetParam();
    const auto samples = [] (double seconds) { return (int) std::lround (seconds * rate); };
    const Noise noise (samples (holdBefore + moveSeconds + 0.3));
    const int start = samples (holdBefore) / c.blockSize * c.blockSize;

    // A band that glides over one block at every block stands one block behind what it is sent:
    // sent each path its own lag less a block later, it stands where the lanes leave the band.
    const double blockSeconds = c.blockSize / rate;
    const double delays[] = { draggedFrequency.lag (blockSeconds) - blockSeconds, c.second.lag (blockSeconds) - blockSeconds };
    const auto moving = play (c, noise, start);
    const auto smooth = play (c, noise, start, delays);

    // From when both have left the first values' glides (after a pause they take up to 60 ms) and
    // the filters' different past has died away, until the frequency's last value inside the move.
    const int lastTick = start + samples (std::floor (moveSeconds / editorTick) * editorTick);
    const double worstDb = worstDifferenceDb (moving, smooth, start + samples (0.15), lastTick, samples (0.01));

    testing::Test::RecordProperty ("difference_dB", juce::String (worstDb, 1).toStdString());
    EXPECT_LT (worstDb, c.boundDb) << "the band did not follow both parameters' paths between their values";
}

const Setting peakQ2 { "Peak", 12, 6.0, 2.0 }, peakQ12 { "Peak", 12, 6.0, 12.0 }, highCut48 { "High Cut", 48 };
const Setting compressingPeak { "Peak", 12, 6.0, 2.0, -20.0, false, 500.0, 4.0 };

const Lane gainEveryBlock { Parameter::gain, 6.0, 12.0, everyBlock };
const Lane gainAfterTheFrequency { Parameter::gain, 6.0, 12.0, editorTick, 1 };
const Lane qEveryBlock { Parameter::q, 1.0, 4.0, everyBlock };
const Lane thresholdEveryBlock { Parameter::threshold, -20.0, -30.0, everyBlock };

const TwoLaneCase twoLaneCases[] = {
    { "PeakQ2_GainEveryBlock_Blocks32", peakQ2, gainEveryBlock, 32, -35.0 },
    { "PeakQ2_GainEveryBlock_Blocks64", peakQ2, gainEveryBlock, 64, -35.0 },
    { "PeakQ2_GainEveryBlock_Blocks256", peakQ2, gainEveryBlock, 256, -35.0 },
    { "PeakQ2_GainEvery16msOneBlockAfter_Blocks64", peakQ2, gainAfterTheFrequency, 64, -35.0 },
    { "PeakQ12_GainEveryBlock_Blocks64", peakQ12, gainEveryBlock, 64, -35.0 },
    { "HighCut48_QEveryBlock_Blocks64", highCut48, qEveryBlock, 64, -35.0 },
    { "CompressingPeak_ThresholdEveryBlock_Blocks64", compressingPeak, thresholdEveryBlock, 64, -30.0 },
};

INSTANTIATE_TEST_SUITE_P (Cases, TwoLanes, testing::ValuesIn (twoLaneCases),
                          [] (const testing::TestParamInfo<TwoLaneCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
} // namespace two_lane_automation_test
