#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Changes that come while the band still crossfades from the one before: none of them waits for
// that crossfade's end. The band reaches the last setting within one crossfade of it, and the
// output stays within the settings the host held.
namespace change_timing_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double allowedAboveDb = 1.5;
constexpr double crossfadeSeconds = 0.06;
constexpr int coarseBlock = 512;

struct Step
{
    int atSample;
    Setting setting;
    // Held for a few samples only: it is allowed in the bound for those samples alone (see below).
    bool brief = false;
};

struct Outcome
{
    double aboveDb = -HUGE_VAL; // the output's peak over the settings allowed, worst window of 10 ms
    double lagMs = 0.0;         // from the last step until the band stays within -40 dB of its setting held still
    double allowedLagMs = 0.0;
};

/** Blocks of coarseBlock, with blocks of `fine` samples from `fineFrom` (reached exactly) for
    `fineCount` blocks: a host that splits its blocks where automation changes. */
std::vector<int> blocksAround (int numSamples, int fineFrom, int fine, int fineCount)
{
    std::vector<int> sizes;
    int done = 0;
    while (done < numSamples)
    {
        int size = coarseBlock;
        if (done < fineFrom)
            size = std::min (size, fineFrom - done);
        else if (done < fineFrom + fine * fineCount)
            size = fine;
        size = std::min (size, numSamples - done);
        sizes.push_back (size);
        done += size;
    }
    return sizes;
}

/** Plays the steps, each at the start of the first block at or after its sample, and measures the
    output from the first step on. Each stretch from one step to the next is held to the loudest of
    the start and every step up to its own, except brief steps outside their own stretch. */
Outcome play (double rate, const Setting& start, const std::vector<Step>& steps, const std::vector<int>& blocks)
{
    int numSamples = 0;
    for (int size : blocks)
        numSamples += size;
    const Noise noise (numSamples);

    Player player (rate, start);
    Output out (numSamples);
    std::vector<int> appliedAt;
    size_t next = 0;
    int first = 0;
    int lastBlock = 0;
    for (int size : blocks)
    {
        while (next < steps.size() && steps[next].atSample <= first)
        {
            player.apply (steps[next].setting, Move::automated);
            appliedAt.push_back (first);
            lastBlock = size;
            ++next;
        }
        player.play (noise.left, noise.right, out.left, out.right, first, size);
        first += size;
    }

    std::vector<Output> references { held (rate, start, noise) };
    for (const auto& s : steps)
        references.push_back (held (rate, s.setting, noise));

    Outcome outcome;
    const int window = (int) std::lround (0.01 * rate);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const int from = appliedAt[i];
        const int to = i + 1 < steps.size() ? appliedAt[i + 1] : numSamples;
        for (int w = from; w < to; w += window)
        {
            const int end = std::min (w + window, to);
            double bound = references[0].peak (w, end);
            for (size_t j = 0; j <= i; ++j)
                if (! steps[j].brief || j == i)
                    bound = std::max (bound, references[j + 1].peak (w, end));
            outcome.aboveDb = std::max (outcome.aboveDb, decibels (out.peak (w, end) / bound));
        }
    }

    outcome.lagMs = arrivalMs (out, references.back(), appliedAt.back(), rate);
    outcome.allowedLagMs = 1000.0 * (crossfadeSeconds + lastBlock / rate) + 11.0;
    return outcome;
}

void check (const Outcome& outcome)
{
    testing::Test::RecordProperty ("above_settings_dB", juce::String (outcome.aboveDb, 1).toStdString());
    testing::Test::RecordProperty ("lag_ms", juce::String (outcome.lagMs, 1).toStdString());
    EXPECT_LE (outcome.aboveDb, allowedAboveDb);
    EXPECT_LE (outcome.lagMs, outcome.allowedLagMs) << "the band reached the last setting " << outcome.lagMs << " ms after it came";
}

Setting at (Setting s, double hz)
{
    s.frequency = hz;
    return s;
}

TEST (ChangeTiming, FarMovesTenMillisecondsApartAreEachTakenAtOnce)
{
    // Each move is far enough to crossfade; the second and third come while the one before runs.
    const double rate = 48000.0;
    const int block = 64;
    const Setting peak { "Peak", 12, 12.0, 4.0 };
    const int first = (int) (0.5 * rate), apart = (int) (0.01 * rate);
    std::vector<int> blocks ((size_t) ((int) (0.9 * rate) / block), block);
    const auto outcome = play (rate, at (peak, 100.0),
                               { { first, at (peak, 5000.0) }, { first + apart, at (peak, 200.0) }, { first + 2 * apart, at (peak, 8000.0) } },
                               blocks);
    check (outcome);
}

TEST (ChangeTiming, AThresholdSetAndSetBackSixSamplesLaterIsHeardForThoseSamplesOnly)
{
    // An expanding shelf whose threshold a host lowered far and raised again six samples later.
    // The band never held -52.6 dB still: an expander that starts from no gain change builds little
    // boost in six samples, and what it built fades out with the crossfade back. Its output held
    // still (the full boost, about 20 dB here) may bound those six samples alone; a band that went
    // on playing it for a crossfade would give that boost, fading, where the host had asked for
    // the threshold at 0 dB again.
    const double rate = 192000.0;
    const Setting shelf { "High Shelf", 12, 0.0, 1.0, 0.0, true, 1000.0, 4.0 };
    auto low = shelf;
    low.thresholdDb = -52.6;
    const int change = (int) (0.5 * rate);
    const auto outcome = play (rate, shelf, { { change, low, true }, { change + 6, shelf } },
                               blocksAround ((int) (1.0 * rate), change - 60, 6, 100));
    check (outcome);
}

TEST (ChangeTiming, ATypeChangeThreeSamplesAfterExpansionIsSwitchedOnIsTakenAtOnce)
{
    // A compressing peak switched to expanding, and three samples later made a high cut: the
    // expanding peak, far louder than both, was asked for during three samples only.
    const double rate = 48000.0;
    const Setting compressing { "Peak", 12, 0.0, 1.0, -50.0, false, 3000.0, 4.0 };
    auto expanding = compressing;
    expanding.expand = true;
    auto cut = expanding;
    cut.type = "High Cut";
    const int change = (int) (0.5 * rate);
    const auto outcome = play (rate, compressing, { { change, expanding, true }, { change + 3, cut } },
                               blocksAround ((int) (1.0 * rate), change - 30, 3, 100));
    check (outcome);
}
} // namespace
} // namespace change_timing_test
