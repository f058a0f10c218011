#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Seeded random sequences of whatever a host or a user does to a band: any of its parameters at any
// block, several at once, in blocks of changing length, at the rates hosts run at, some a few
// samples apart and some dragged on the editor's timer; then the final values held. Whatever the path, the output stays finite, never rises more than 1.5 dB above every
// setting it passed (each held still on the same input), and arrives at the final setting's sound.
namespace band_sequence_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double allowedAboveDb = 1.5;
constexpr int numSequences = 64;
constexpr int numTimedSequences = 64;

const char* const types[] = { "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" };

double logUniform (juce::Random& r, double lo, double hi)
{
    return lo * std::pow (hi / lo, r.nextDouble());
}

/** One parameter of s given a new value. Expanders are kept to what music asks of them: an expander
    over pink noise at -60 dB and 8:1 boosts by the 150 dB every gain is held to, which no setting
    held still can be compared with. */
void changeOne (juce::Random& r, Setting& s)
{
    switch (r.nextInt (10))
    {
        case 0: s.type = types[r.nextInt (5)]; break;
        case 1: s.steepnessDb = 12 * (1 + r.nextInt (8)); break;
        case 2: s.frequency = r.nextBool() ? logUniform (r, 20.0, 20000.0)
                                           : std::clamp (s.frequency * std::pow (2.0, (r.nextDouble() - 0.5) * 0.6), 20.0, 20000.0); break;
        case 3: s.q = r.nextBool() ? logUniform (r, 0.2, 20.0) : std::clamp (s.q * std::pow (2.0, (r.nextDouble() - 0.5) * 0.5), 0.2, 20.0); break;
        case 4: s.gainDb = -18.0 + 36.0 * r.nextDouble(); break;
        case 5: s.thresholdDb = r.nextInt (3) == 0 ? 0.0 : -40.0 * r.nextDouble(); break;
        case 6: s.ratio = 1.0 + 3.0 * r.nextDouble(); break;
        case 7: s.expand = ! s.expand; break;
        case 8: s.enabled = ! s.enabled; break;
        default: s.inUse = ! s.inUse; break;
    }
}

struct Change
{
    int atSample;
    Setting setting;
    Move move;
};

struct Sequence
{
    double rate;
    Setting first;
    std::vector<Change> changes;
    int numSamples;
    std::vector<int> blockSizes;
};

/** A rate and a first setting of any type, switched on, drawn from r. */
Sequence startSequence (juce::Random& r)
{
    Sequence q;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    q.rate = rates[r.nextInt (4)];

    Setting s;
    s.type = types[r.nextInt (5)];
    for (int i = 0; i < 4; ++i)
        changeOne (r, s);
    s.enabled = s.inUse = true;
    q.first = s;
    return q;
}

Sequence makeSequence (int seed)
{
    juce::Random r (seed);
    Sequence q = startSequence (r);
    Setting s = q.first;

    int at = (int) (0.3 * q.rate);
    const int numChanges = 4 + r.nextInt (6);
    for (int c = 0; c < numChanges; ++c)
    {
        const int numParameters = 1 + r.nextInt (4);
        for (int i = 0; i < numParameters; ++i)
            changeOne (r, s);
        q.changes.push_back ({ at, s, r.nextBool() ? Move::typed : Move::automated });
        at += (int) ((0.005 + 0.2 * r.nextDouble()) * q.rate);
    }

    // A compressor releases at 20 dB a second: a dynamic band is given the time to forget the old setting.
    q.numSamples = at + (int) ((s.isDynamic() ? 3.0 : 0.6) * q.rate);

    for (int done = 0; done < q.numSamples;)
    {
        const int size = std::min (r.nextInt (4) == 0 ? 1 + r.nextInt (64) : 1 + r.nextInt (Player::maxBlock), q.numSamples - done);
        q.blockSizes.push_back (size);
        done += size;
    }
    return q;
}

/** One parameter's new value at the end of a drag: a frequency or Q up to a few octaves away,
    any gain, a threshold or ratio within what changeOne gives expanders. A cut's handle moves its
    frequency only; a ratio is dragged on a dynamic band. */
struct Drag
{
    int parameter; // 0 frequency, 1 Q, 2 gain, 3 threshold, 4 ratio
    Setting from, to;

    Drag (juce::Random& r, const Setting& s) : parameter (r.nextInt (5)), from (s), to (s)
    {
        if (juce::String (s.type).contains ("Cut"))
            parameter = 0;
        else if (parameter == 4 && ! s.isDynamic())
            parameter = 3;
        const double octaves = (r.nextBool() ? 1.0 : -1.0) * (0.5 + 3.0 * r.nextDouble());
        switch (parameter)
        {
            case 0: to.frequency = std::clamp (s.frequency * std::pow (2.0, octaves), 20.0, 20000.0); break;
            case 1: to.q = std::clamp (s.q * std::pow (2.0, octaves * 0.7), 0.2, 20.0); break;
            case 2: to.gainDb = -18.0 + 36.0 * r.nextDouble(); break;
            case 3: to.thresholdDb = -40.0 * r.nextDouble(); break;
            default: to.ratio = 1.0 + 3.0 * r.nextDouble(); break;
        }
    }

    /** Where the drag is at u from 0 to 1: frequency and Q on a logarithmic axis. */
    Setting at (double u) const
    {
        auto s = to;
        s.frequency = from.frequency * std::pow (to.frequency / from.frequency, u);
        s.q = from.q * std::pow (to.q / from.q, u);
        s.gainDb = from.gainDb + (to.gainDb - from.gainDb) * u;
        s.thresholdDb = from.thresholdDb + (to.thresholdDb - from.thresholdDb) * u;
        s.ratio = from.ratio + (to.ratio - from.ratio) * u;
        return s;
    }
};

/** Sequences with seeds of their own (makeSequence's keep theirs), whose changes come as hosts and
    the editor time them: some at any block, as in makeSequence; a few changes a few samples
    apart, each at the start of a block of its own, as a host that splits its blocks where its
    automation changes sends them; and a parameter dragged in the editor, whose values come on a
    16 ms timer while the host plays short blocks, each at the first block that starts at or after
    its tick. */
Sequence makeTimedSequence (int seed)
{
    juce::Random r (seed);
    Sequence q = startSequence (r);
    Setting s = q.first;

    struct Timed
    {
        int at;
        Setting setting;
        Move move;
        bool onTick; // lands at the first block that starts at or after `at`; else a block starts there
    };
    std::vector<Timed> timed;
    std::vector<std::pair<int, int>> dragged; // where the host's blocks are short

    const int tick = (int) std::lround (0.016 * q.rate);
    int at = (int) (0.3 * q.rate);
    const int numEvents = 3 + r.nextInt (5);
    for (int e = 0; e < numEvents; ++e)
    {
        switch (r.nextInt (3))
        {
            case 0:
            {
                const int numParameters = 1 + r.nextInt (4);
                for (int i = 0; i < numParameters; ++i)
                    changeOne (r, s);
                timed.push_back ({ at, s, r.nextBool() ? Move::typed : Move::automated, false });
                break;
            }
            case 1:
            {
                const int numChanges = 2 + r.nextInt (3);
                for (int c = 0; c < numChanges; ++c)
                {
                    changeOne (r, s);
                    if (r.nextBool())
                        changeOne (r, s);
                    timed.push_back ({ at, s, Move::automated, false });
                    at += 1 + r.nextInt (10);
                }
                break;
            }
            default:
            {
                if (! s.enabled || ! s.inUse)
                {
                    // The band is switched on, then its handle dragged.
                    s.enabled = s.inUse = true;
                    timed.push_back ({ at, s, Move::automated, false });
                    at += (int) ((0.005 + 0.05 * r.nextDouble()) * q.rate);
                }
                const Drag drag (r, s);
                const int numTicks = 4 + r.nextInt (12);
                for (int k = 1; k <= numTicks; ++k)
                    timed.push_back ({ at + k * tick, drag.at ((double) k / numTicks), Move::automated, true });
                s = drag.to;
                dragged.emplace_back (at, at + (numTicks + 1) * tick);
                at += (numTicks + 1) * tick;
                break;
            }
        }
        at += (int) ((0.005 + 0.2 * r.nextDouble()) * q.rate);
    }

    // A compressor releases at 20 dB a second: a dynamic band is given the time to forget the old setting.
    q.numSamples = at + (int) ((s.isDynamic() ? 3.0 : 0.6) * q.rate);

    size_t cut = 0; // the next change that starts a block
    const auto isDragged = [&] (int sample)
    { return std::any_of (dragged.begin(), dragged.end(), [&] (auto d) { return sample >= d.first && sample < d.second; }); };
    for (int done = 0; done < q.numSamples;)
    {
        int size = isDragged (done) ? 1 + r.nextInt (128)
                                    : (r.nextInt (4) == 0 ? 1 + r.nextInt (64) : 1 + r.nextInt (Player::maxBlock));
        while (cut < timed.size() && (timed[cut].onTick || timed[cut].at <= done))
            ++cut;
        if (cut < timed.size())
            size = std::min (size, timed[cut].at - done);
        for (const auto& d : dragged)
            if (d.first > done)
                size = std::min (size, d.first - done);
        size = std::min (size, q.numSamples - done);
        q.blockSizes.push_back (size);
        done += size;
    }

    // Every change lands at the start of a block; the driver applies it there.
    std::vector<int> starts;
    int done = 0;
    for (int size : q.blockSizes)
    {
        starts.push_back (done);
        done += size;
    }
    for (const auto& t : timed)
        q.changes.push_back ({ *std::lower_bound (starts.begin(), starts.end(), t.at), t.setting, t.move });
    return q;
}

std::string describe (const Setting& s)
{
    return juce::String::formatted ("%s %ddB %.0f Hz Q %.2f gain %.1f thr %.1f ratio %.1f %s%s%s", s.type, s.steepnessDb,
                                    s.frequency, s.q, s.gainDb, s.thresholdDb, s.ratio, s.expand ? "expand " : "",
                                    s.enabled ? "" : "disabled ", s.inUse ? "" : "unused")
        .toStdString();
}

/** Plays q and holds each stretch between changes to the settings up to its change, each held
    still on the same input, and the end to the final setting. */
void check (const Sequence& q)
{
    const Noise noise (q.numSamples);

    std::string path = describe (q.first);
    for (const auto& c : q.changes)
        path += "\n  then at " + std::to_string (c.atSample) + ": " + describe (c.setting);
    SCOPED_TRACE ("at " + std::to_string ((int) q.rate) + " Hz: " + path);

    Player player (q.rate, q.first);
    Output out (q.numSamples);
    std::vector<int> appliedAt; // where each change reached the band: the start of its block
    size_t next = 0;
    int start = 0;
    for (int size : q.blockSizes)
    {
        // Changes due within this block reach the band at its start, as a host's automation does.
        while (next < q.changes.size() && q.changes[next].atSample < start + size)
        {
            player.apply (q.changes[next].setting, q.changes[next].move);
            appliedAt.push_back (start);
            ++next;
        }
        player.play (noise.left, noise.right, out.left, out.right, start, size);
        start += size;
    }

    // Between one change and the next the band plays a mix of that setting and those before it
    // (fading out, or glided from): each stretch is held to the settings up to its change.
    // The settings are played one at a time, each kept as its peak in the stretches it bounds.
    const auto stretchEnd = [&] (size_t i) { return i + 1 < q.changes.size() ? appliedAt[i + 1] : q.numSamples; };
    std::vector<double> bounds (q.changes.size(), 0.0);
    Output finalHeld (0);
    for (size_t j = 0; j <= q.changes.size(); ++j)
    {
        auto reference = held (q.rate, j == 0 ? q.first : q.changes[j - 1].setting, noise);
        for (size_t i = j == 0 ? 0 : j - 1; i < q.changes.size(); ++i)
            bounds[i] = std::max (bounds[i], reference.peak (appliedAt[i], stretchEnd (i)));
        if (j == q.changes.size())
            finalHeld = std::move (reference);
    }

    double worstAboveDb = -HUGE_VAL;
    for (size_t i = 0; i < q.changes.size(); ++i)
    {
        const int from = appliedAt[i];
        const int to = stretchEnd (i);
        if (to == from)
            continue; // the next change came in the same block: this setting was never heard alone

        const double peak = out.peak (from, to);
        ASSERT_TRUE (std::isfinite (peak)) << "the output was not finite after change " << i + 1;
        worstAboveDb = std::max (worstAboveDb, decibels (peak / bounds[i]));
    }

    testing::Test::RecordProperty ("above_settings_dB", juce::String (worstAboveDb, 1).toStdString());
    EXPECT_LE (worstAboveDb, allowedAboveDb);

    const auto& last = q.changes.back().setting;
    const int tail = q.numSamples - (int) (0.25 * q.rate);
    if (last.isDynamic() && last.enabled && last.inUse)
        EXPECT_NEAR (decibels (out.rms (tail, q.numSamples) / finalHeld.rms (tail, q.numSamples)), 0.0, 1.0)
            << "the band did not arrive at the final setting's level";
    else
        EXPECT_LT (decibels (out.rmsOfDifference (finalHeld, tail, q.numSamples) / finalHeld.rms (tail, q.numSamples)), -40.0)
            << "the band did not arrive at the final setting's sound";
}

class BandSequence : public testing::TestWithParam<int> {};

TEST_P (BandSequence, StaysWithinItsSettingsAndArrives)
{
    check (makeSequence (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Seeds, BandSequence, testing::Range (1, numSequences + 1));

class TimedBandSequence : public testing::TestWithParam<int> {};

TEST_P (TimedBandSequence, StaysWithinItsSettingsAndArrives)
{
    check (makeTimedSequence (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Seeds, TimedBandSequence, testing::Range (1, numTimedSequences + 1));
} // namespace
} // namespace band_sequence_test
