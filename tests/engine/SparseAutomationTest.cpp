#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Automation whose values come at every block or on a timer slower than the blocks: a dragged
// handle in the editor sends a value about every 16 ms, and a host with small buffers sends its
// automation less often than every block. A move is as fast as the parameter moves in time,
// whatever the block length, so the band follows each value in the time the values take to come,
// never rises above the settings it passes, and arrives where the parameter stops.
namespace sparse_automation_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double allowedAboveDb = 1.5;
constexpr double holdBefore = 0.25;
constexpr double windowSeconds = 0.05;

struct SweepCase
{
    const char* name;
    Setting band;
    Parameter parameter;
    double from, to; // Hz, Q, dB, dB or ratio
    double speed;    // octaves a second for frequency and Q; dB a second for gain and threshold; ratio a second
    double rate;
    int blockSize;
    double interval; // seconds between values; 0: every block
};

std::ostream& operator<< (std::ostream& os, const SweepCase& c) { return os << c.name; }

/** The spacing of the settings held still for comparison. */
double gridStep (Parameter p)
{
    switch (p)
    {
        case Parameter::frequency:
        case Parameter::q: return 0.25;
        case Parameter::gain: return 0.5;
        case Parameter::threshold: return 1.0;
        case Parameter::ratio: return 0.25;
    }
    return 0.25;
}

/** Where the parameter is, t seconds into the move. */
struct Path
{
    explicit Path (const SweepCase& c)
        : x0 (position (c.parameter, c.from)), x1 (position (c.parameter, c.to)), seconds (std::abs (x1 - x0) / c.speed)
    {
    }

    double at (double t) const { return x0 + (x1 - x0) * std::clamp (t / seconds, 0.0, 1.0); }

    double x0, x1, seconds;
};

/** The settings the move passes, held still: one every grid step along the path and one beyond
    each end, each kept as its peak and level in every window from the move's start on. */
struct References
{
    References (const SweepCase& c, const Path& path, const Noise& noise, int start, int window)
    {
        step = gridStep (c.parameter);
        const double lo = std::min (path.x0, path.x1) - step;
        const int n = (int) std::ceil ((std::abs (path.x1 - path.x0) + 2.0 * step) / step - 1e-9);
        for (int i = 0; i <= n; ++i)
        {
            positions.push_back (lo + i * step);
            const auto out = held (c.rate, withPosition (c.band, c.parameter, positions.back()), noise);
            auto& p = peaks.emplace_back();
            auto& l = levels.emplace_back();
            for (int from = start; from < noise.size(); from += window)
            {
                p.push_back (out.peak (from, std::min (from + window, noise.size())));
                l.push_back (out.rms (from, std::min (from + window, noise.size())));
            }
        }
    }

    /** The loudest peak, and the quietest level, of the settings between xa and xb in window w:
        widened by one grid step each way, since the band may stand between two of them. */
    double loudestPeak (double xa, double xb, size_t w) const
    {
        double loudest = 0.0;
        forEachBetween (xa, xb, [&] (size_t i) { loudest = std::max (loudest, peaks[i][w]); });
        return loudest;
    }

    double quietestLevel (double xa, double xb, size_t w) const
    {
        double quietest = HUGE_VAL;
        forEachBetween (xa, xb, [&] (size_t i) { quietest = std::min (quietest, levels[i][w]); });
        return quietest;
    }

    template <typename Fn>
    void forEachBetween (double xa, double xb, Fn&& fn) const
    {
        const double lo = std::min (xa, xb) - step - 1e-9, hi = std::max (xa, xb) + step + 1e-9;
        for (size_t i = 0; i < positions.size(); ++i)
            if (positions[i] >= lo && positions[i] <= hi)
                fn (i);
    }

    double step;
    std::vector<double> positions;
    std::vector<std::vector<double>> peaks, levels;
};

struct SweepOutcome
{
    double aboveDb = -HUGE_VAL; // the move's peak over the loudest setting it passed, worst window
    double belowDb = HUGE_VAL;  // the move's level against the quietest setting it passed, worst window
    double lagMs = 0.0;         // from the final value until the band stays within -40 dB of it held
    double allowedLagMs = 0.0;
    double finalLevelDb = 0.0;  // at the end: the level against the final setting held still's
    int crossfadingBlocks = 0;  // blocks after which the band still crossfaded, from the move's start
};

SweepOutcome sweep (const SweepCase& c)
{
    const Path path (c);
    const bool dynamic = c.band.isDynamic();
    // A compressor releases at 20 dB a second: a dynamic band is given the time to forget the move.
    const double holdAfter = dynamic ? 2.5 : 0.3;
    const auto samples = [&] (double seconds) { return (int) std::lround (seconds * c.rate); };
    const Noise noise (samples (holdBefore + path.seconds + holdAfter) + c.blockSize);
    const int start = samples (holdBefore), window = samples (windowSeconds);
    const References references (c, path, noise, start, window);
    const auto finalHeld = held (c.rate, withPosition (c.band, c.parameter, path.x1), noise);

    Player player (c.rate, withPosition (c.band, c.parameter, path.x0));
    Output out (noise.size());
    const ValueTiming timing { c.interval };
    int crossfadingBlocks = 0;
    const int stop = playMoving (player, noise, out, c.rate, c.blockSize, timing, start, path.seconds,
                                 [&] (double t) { return withPosition (c.band, c.parameter, path.at (t)); }, &crossfadingBlocks);

    // The band may be gliding from the value before the latest one to it, over the time between
    // them: in any window it stands between where the parameter was two values and a block before
    // the window and where it is at the window's end.
    const double blockSeconds = c.blockSize / c.rate;
    const double between = timing.between (blockSeconds);
    const int lookBack = samples (2.0 * between + blockSeconds);

    SweepOutcome outcome;
    outcome.crossfadingBlocks = crossfadingBlocks;
    size_t w = 0;
    for (int from = start; from < noise.size(); from += window, ++w)
    {
        const int to = std::min (from + window, noise.size());
        const double xa = path.at ((double) (from - lookBack - start) / c.rate), xb = path.at ((double) (to - start) / c.rate);
        outcome.aboveDb = std::max (outcome.aboveDb, decibels (out.peak (from, to) / references.loudestPeak (xa, xb, w)));
        outcome.belowDb = std::min (outcome.belowDb, decibels (out.rms (from, to) / references.quietestLevel (xa, xb, w)));
    }

    // The final value may glide over the time since the value before it, ending with the block
    // that time ends in; the filter's state then settles within 11 ms.
    outcome.lagMs = arrivalMs (out, finalHeld, stop, c.rate);
    outcome.allowedLagMs = 1000.0 * (between + blockSeconds) + 11.0;
    const int tail = noise.size() - samples (0.25);
    outcome.finalLevelDb = decibels (out.rms (tail, noise.size()) / finalHeld.rms (tail, noise.size()));
    return outcome;
}

void record (const char* key, double value, int places)
{
    testing::Test::RecordProperty (key, juce::String (value, places).toStdString());
}

class SparseSweep : public testing::TestWithParam<SweepCase> {};

TEST_P (SparseSweep, FollowsInTheTimeBetweenValuesAndStaysWithinTheSettingsItPasses)
{
    const auto outcome = sweep (GetParam());
    record ("above_settings_dB", outcome.aboveDb, 1);
    record ("lag_ms", outcome.lagMs, 1);
    EXPECT_LE (outcome.aboveDb, allowedAboveDb);
    EXPECT_LE (outcome.lagMs, outcome.allowedLagMs) << "the band arrived " << outcome.lagMs << " ms after the final value";
}

/** A dynamic band's gain follows its detector through the compressor, whose release (20 dB a
    second) may rightly keep it behind a threshold or ratio that asks for less: it is held to its
    settings' peaks along the way and to the final setting's level once the move has long ended.
    How far its level falls below the quietest setting passed, and when it comes within -40 dB of
    the final setting, are recorded, not held to a bound: the compressor's own timing is in them.
    A move this small is followed, never crossfaded: a band that crossfades each value of an
    expander's threshold follows it in steps of 60 ms. */
class DynamicSweep : public testing::TestWithParam<SweepCase> {};

TEST_P (DynamicSweep, StaysWithinTheSettingsItPassesAndArrivesAtTheFinalLevel)
{
    const auto outcome = sweep (GetParam());
    record ("above_settings_dB", outcome.aboveDb, 1);
    record ("below_settings_dB", outcome.belowDb, 1);
    record ("lag_ms", outcome.lagMs, 1);
    record ("final_level_dB", outcome.finalLevelDb, 2);
    EXPECT_LE (outcome.aboveDb, allowedAboveDb);
    EXPECT_EQ (outcome.crossfadingBlocks, 0) << "the band followed the automation in crossfades";
    EXPECT_NEAR (outcome.finalLevelDb, 0.0, 1.0) << "the band did not arrive at the final setting's level";
}

const Setting peakQ2 { "Peak", 12, 12.0, 2.0 }, peakQ12 { "Peak", 12, 12.0, 12.0 }, highCut48 { "High Cut", 48 };
const Setting peak2k { "Peak", 12, 12.0, 2.0, 0.0, false, 2000.0 };
// A dynamic low shelf at 1 kHz covers most of pink noise's level: what its gain does, the output does.
const Setting compressing { "Low Shelf", 12, 0.0, 1.0, -20.0, false, 1000.0, 4.0 };
const Setting expanding { "Low Shelf", 12, 0.0, 1.0, -20.0, true, 1000.0, 4.0 };

Setting atThreshold (Setting s, double db)
{
    s.thresholdDb = db;
    return s;
}

using P = Parameter;

// The final values lie where the band settles within a few milliseconds (a Q 12 peak at 40 Hz
// rings for half a second) and below the top octave, where the prewarped tuning moves several
// times faster than the frequency.
const SweepCase sweepCases[] = {
    // Frequency: every band, the speed extremes, values every 16 ms against every block.
    { "PeakQ2_Freq16OctPerS_Blocks64_Every16ms_48k", peakQ2, P::frequency, 40.0, 10240.0, 16.0, 48000.0, 64, editorTick },
    { "PeakQ2_Freq16OctPerS_Blocks64_EveryBlock_48k", peakQ2, P::frequency, 40.0, 10240.0, 16.0, 48000.0, 64, everyBlock },
    { "PeakQ2_FreqHalfOctPerS_Blocks16_Every16ms_192k", peakQ2, P::frequency, 1000.0, 1414.2, 0.5, 192000.0, 16, editorTick },
    { "PeakQ2_FreqHalfOctPerS_Blocks2048_Every16ms_44k1", peakQ2, P::frequency, 2000.0, 1414.2, 0.5, 44100.0, 2048, editorTick },
    { "PeakQ12_Freq8OctPerS_Blocks16_Every16ms_44k1", peakQ12, P::frequency, 12000.0, 3000.0, 8.0, 44100.0, 16, editorTick },
    { "PeakQ12_Freq8OctPerS_Blocks16_EveryBlock_44k1", peakQ12, P::frequency, 12000.0, 3000.0, 8.0, 44100.0, 16, everyBlock },
    { "PeakQ12_Freq2OctPerS_Blocks512_Every16ms_96k", peakQ12, P::frequency, 1000.0, 4000.0, 2.0, 96000.0, 512, editorTick },
    { "PeakQ12_Freq16OctPerS_Blocks2048_EveryBlock_48k", peakQ12, P::frequency, 40.0, 10240.0, 16.0, 48000.0, 2048, everyBlock },
    { "HighCut48_Freq4OctPerS_Blocks64_Every16ms_96k", highCut48, P::frequency, 200.0, 3200.0, 4.0, 96000.0, 64, editorTick },
    { "HighCut48_Freq16OctPerS_Blocks16_Every16ms_192k", highCut48, P::frequency, 40.0, 10240.0, 16.0, 192000.0, 16, editorTick },
    { "HighCut48_FreqHalfOctPerS_Blocks64_Every16ms_44k1", highCut48, P::frequency, 2000.0, 1414.2, 0.5, 44100.0, 64, editorTick },
    { "HighCut48_Freq8OctPerS_Blocks512_Every16ms_48k", highCut48, P::frequency, 40.0, 10240.0, 8.0, 48000.0, 512, editorTick },
    { "HighCut48_Freq2OctPerS_Blocks2048_Every16ms_96k", highCut48, P::frequency, 5000.0, 1250.0, 2.0, 96000.0, 2048, editorTick },
    // Q, in octaves of Q a second.
    { "PeakQ_8OctPerS_Blocks16_Every16ms_96k", peak2k, P::q, 8.0, 0.2, 8.0, 96000.0, 16, editorTick },
    { "PeakQ_4OctPerS_Blocks64_Every16ms_48k", peak2k, P::q, 0.5, 8.0, 4.0, 48000.0, 64, editorTick },
    { "PeakQ_8OctPerS_Blocks64_EveryBlock_48k", peak2k, P::q, 0.5, 8.0, 8.0, 48000.0, 64, everyBlock },
    { "PeakQ_8OctPerS_Blocks512_Every16ms_192k", peak2k, P::q, 0.2, 8.0, 8.0, 192000.0, 512, editorTick },
    { "PeakQ_HalfOctPerS_Blocks2048_EveryBlock_44k1", peak2k, P::q, 2.0, 2.83, 0.5, 44100.0, 2048, everyBlock },
    // Gain, up to 24 dB a second.
    { "PeakGain_24dBPerS_Blocks64_Every16ms_48k", peak2k, P::gain, -12.0, 12.0, 24.0, 48000.0, 64, editorTick },
    { "PeakGain_24dBPerS_Blocks16_Every16ms_44k1", peak2k, P::gain, 12.0, -12.0, 24.0, 44100.0, 16, editorTick },
    { "PeakGain_6dBPerS_Blocks512_Every16ms_192k", peak2k, P::gain, 0.0, 6.0, 6.0, 192000.0, 512, editorTick },
    { "PeakGain_24dBPerS_Blocks2048_EveryBlock_96k", peak2k, P::gain, 12.0, -12.0, 24.0, 96000.0, 2048, everyBlock },
};

const SweepCase dynamicCases[] = {
    { "CompressingThreshold_24dBPerS_Blocks64_Every16ms_48k", compressing, P::threshold, -20.0, -44.0, 24.0, 48000.0, 64, editorTick },
    { "CompressingThreshold_24dBPerS_Blocks2048_EveryBlock_48k", compressing, P::threshold, -20.0, -44.0, 24.0, 48000.0, 2048, everyBlock },
    { "CompressingThresholdRises_12dBPerS_Blocks16_Every16ms_96k", atThreshold (compressing, -44.0), P::threshold, -44.0, -20.0, 12.0, 96000.0, 16, editorTick },
    { "CompressingRatio_2To6_Blocks16_Every16ms_44k1", atThreshold (compressing, -40.0), P::ratio, 2.0, 6.0, 4.0, 44100.0, 16, editorTick },
    { "ExpandingThreshold_24dBPerS_Blocks64_Every16ms_48k", expanding, P::threshold, -20.0, -44.0, 24.0, 48000.0, 64, editorTick },
    { "ExpandingThreshold_24dBPerS_Blocks64_EveryBlock_48k", expanding, P::threshold, -20.0, -44.0, 24.0, 48000.0, 64, everyBlock },
    { "ExpandingThreshold_24dBPerS_Blocks2048_Every16ms_44k1", expanding, P::threshold, -20.0, -44.0, 24.0, 44100.0, 2048, editorTick },
    { "ExpandingThresholdRises_12dBPerS_Blocks64_Every16ms_48k", atThreshold (expanding, -44.0), P::threshold, -44.0, -20.0, 12.0, 48000.0, 64, editorTick },
    { "ExpandingRatio_2To6_Blocks64_EveryBlock_48k", atThreshold (expanding, -40.0), P::ratio, 2.0, 6.0, 4.0, 48000.0, 64, everyBlock },
    { "ExpandingRatio_2To6_Blocks512_Every16ms_96k", atThreshold (expanding, -40.0), P::ratio, 2.0, 6.0, 4.0, 96000.0, 512, editorTick },
};

const auto caseName = [] (const testing::TestParamInfo<SweepCase>& caseInfo) { return std::string (caseInfo.param.name); };

INSTANTIATE_TEST_SUITE_P (Cases, SparseSweep, testing::ValuesIn (sweepCases), caseName);
INSTANTIATE_TEST_SUITE_P (Cases, DynamicSweep, testing::ValuesIn (dynamicCases), caseName);

/** A sweep at a steady speed whose values come every 16 ms is heard as the same sweep sent at
    every block, one interval later: each value is glided to over the time until the next, which
    retraces the parameter's path exactly. A band that stepped to each value as it came (retuning
    in place, or crossfading) would be ahead of that path and then stand still, in steps of 16 ms. */
class SparseSweepSmoothness : public testing::TestWithParam<SweepCase> {};

TEST_P (SparseSweepSmoothness, SoundsAsTheSweepSentAtEveryBlockOneIntervalLater)
{
    const auto& c = GetParam();
    const Path path (c);
    const auto samples = [&] (double seconds) { return (int) std::lround (seconds * c.rate); };
    const Noise noise (samples (holdBefore + path.seconds + 0.3));
    // The move starts at a block, so that the values on the timer come at their ticks exactly, as
    // those sent at every block do.
    const int start = samples (holdBefore) / c.blockSize * c.blockSize;
    const auto settingAt = [&] (double t) { return withPosition (c.band, c.parameter, path.at (t)); };

    Player sparse (c.rate, settingAt (0.0)), smooth (c.rate, settingAt (0.0));
    Output sparseOut (noise.size()), smoothOut (noise.size());
    playMoving (sparse, noise, sparseOut, c.rate, c.blockSize, ValueTiming { c.interval }, start, path.seconds, settingAt);

    // The band glides over the block since the value before when values come at every block: the
    // path sent that way, delayed by the interval less a block, stands where the sparse one does.
    const int delay = samples (c.interval) - c.blockSize;
    playMoving (smooth, noise, smoothOut, c.rate, c.blockSize, ValueTiming {}, start + delay, path.seconds, settingAt);

    // From when both have left the first value's glide (after a pause it takes up to 60 ms) and
    // the filters' different past has died away, until the last value on the timer that falls
    // inside the move: the last one goes to where the move stops, over a shorter way.
    const int lastTick = start + samples (std::floor (path.seconds / c.interval) * c.interval);
    const double worstDb = worstDifferenceDb (sparseOut, smoothOut, start + samples (0.15), lastTick, samples (0.01));

    record ("difference_dB", worstDb, 1);
    EXPECT_LT (worstDb, -40.0) << "the band did not retrace the parameter's path between its values";
}

const SweepCase smoothnessCases[] = {
    { "PeakQ12_Freq8OctPerS_Blocks64_Every16ms_48k", peakQ12, P::frequency, 500.0, 4000.0, 8.0, 48000.0, 64, editorTick },
    { "HighCut48_Freq8OctPerS_Blocks64_Every16ms_48k", highCut48, P::frequency, 500.0, 8000.0, 8.0, 48000.0, 64, editorTick },
    { "PeakQ_8OctPerS_Blocks64_Every16ms_48k", peak2k, P::q, 0.5, 8.0, 8.0, 48000.0, 64, editorTick },
    { "PeakGain_24dBPerS_Blocks16_Every16ms_48k", peak2k, P::gain, -12.0, 12.0, 24.0, 48000.0, 16, editorTick },
};

INSTANTIATE_TEST_SUITE_P (Cases, SparseSweepSmoothness, testing::ValuesIn (smoothnessCases), caseName);
} // namespace
} // namespace sparse_automation_test
