#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Seeded random sequences of whatever a host or a user does to a band: any of its parameters at any
// block, several at once, in blocks of changing length, at the rates hosts run at; then the final
// values held. Whatever the path, the output stays finite, never rises more than 1.5 dB above every
// setting it passed (each held still on the same input), and arrives at the final setting's sound.
namespace band_sequence_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr double allowedAboveDb = 1.5;
constexpr int numSequences = 64;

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

Sequence makeSequence (int seed)
{
    juce::Random r (seed);
    Sequence q;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    q.rate = rates[r.nextInt (4)];

    Setting s;
    s.type = types[r.nextInt (5)];
    for (int i = 0; i < 4; ++i)
        changeOne (r, s);
    s.enabled = s.inUse = true;
    q.first = s;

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

std::string describe (const Setting& s)
{
    return juce::String::formatted ("%s %ddB %.0f Hz Q %.2f gain %.1f thr %.1f ratio %.1f %s%s%s", s.type, s.steepnessDb,
                                    s.frequency, s.q, s.gainDb, s.thresholdDb, s.ratio, s.expand ? "expand " : "",
                                    s.enabled ? "" : "disabled ", s.inUse ? "" : "unused")
        .toStdString();
}

class BandSequence : public testing::TestWithParam<int> {};

TEST_P (BandSequence, StaysWithinItsSettingsAndArrives)
{
    const auto q = makeSequence (GetParam());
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
    // (a change may wait for a crossfade): each stretch is held to the settings up to its change.
    std::vector<Output> references { held (q.rate, q.first, noise) };
    for (const auto& c : q.changes)
        references.push_back (held (q.rate, c.setting, noise));

    double worstAboveDb = -HUGE_VAL;
    for (size_t i = 0; i < q.changes.size(); ++i)
    {
        const int from = appliedAt[i];
        const int to = i + 1 < q.changes.size() ? appliedAt[i + 1] : q.numSamples;
        if (to == from)
            continue; // the next change came in the same block: this setting was never heard alone
        double bound = 0.0;
        for (size_t j = 0; j <= i + 1; ++j)
            bound = std::max (bound, references[j].peak (from, to));

        const double peak = out.peak (from, to);
        ASSERT_TRUE (std::isfinite (peak)) << "the output was not finite after change " << i + 1;
        worstAboveDb = std::max (worstAboveDb, decibels (peak / bound));
    }

    RecordProperty ("above_settings_dB", juce::String (worstAboveDb, 1).toStdString());
    EXPECT_LE (worstAboveDb, allowedAboveDb);

    const auto& last = q.changes.back().setting;
    const auto& finalHeld = references.back();
    const int tail = q.numSamples - (int) (0.25 * q.rate);
    if (last.isDynamic() && last.enabled && last.inUse)
        EXPECT_NEAR (decibels (out.rms (tail, q.numSamples) / finalHeld.rms (tail, q.numSamples)), 0.0, 1.0)
            << "the band did not arrive at the final setting's level";
    else
        EXPECT_LT (decibels (out.rmsOfDifference (finalHeld, tail, q.numSamples) / finalHeld.rms (tail, q.numSamples)), -40.0)
            << "the band did not arrive at the final setting's sound";
}

INSTANTIATE_TEST_SUITE_P (Seeds, BandSequence, testing::Range (1, numSequences + 1));
} // namespace
} // namespace band_sequence_test
