#include "BandPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A band's settings changed any distance within one block (a typed value, step automation, a host
// sending a program, a band switched off, retuned and switched on again) must take the output from
// the old settings' sound to the new one without a burst above either. Each case runs the same pink
// noise through processors that hold each setting still and one that changes, and compares peaks
// from the change on.
namespace frequency_jump_test
{
using namespace orvane::test;
using namespace orvane::test::band_player;

namespace
{
constexpr int blockSize = 512;
constexpr double allowedAboveDb = 1.5;

/** What the changes gave, against the settings held still throughout. */
struct Outcome
{
    double peakAboveDb;         // the changing output's peak over the largest of the settings' peaks
    double jumpPeakDbfs;
    double settledDifferenceDb; // at the end: the changing output against the new settings', relative to the latter
    double settledLevelDb;      // at the end: the changing output's level against the new settings'
};

/** Plays `blocksBefore` blocks at `from`, then calls moves (player, block) before each further block,
    and compares the output from the first move on with `from` and `to` held still, and with the
    band off when the changes pass through it (it is a setting the listener hears). */
template <typename Moves>
Outcome play (double rate, const Setting& from, const Setting& to, int blocksBefore, int blocksAfter, Moves&& moves,
              bool passesOff = false)
{
    const int numBlocks = blocksBefore + blocksAfter;
    const Noise noise (numBlocks * blockSize);
    const auto oldOut = held (rate, from, noise, blockSize);
    const auto newOut = held (rate, to, noise, blockSize);

    Player changing (rate, from);
    Output out (numBlocks * blockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b >= blocksBefore)
            moves (changing, b - blocksBefore);
        changing.play (noise.left, noise.right, out.left, out.right, b * blockSize, blockSize);
    }

    const int from0 = blocksBefore * blockSize, end = numBlocks * blockSize;
    double reference = std::max (oldOut.peak (from0, end), newOut.peak (from0, end));
    if (passesOff)
    {
        Setting off = from;
        off.enabled = false;
        reference = std::max (reference, held (rate, off, noise, blockSize).peak (from0, end));
    }

    const double peak = out.peak (from0, end);
    const int tail = end - (int) (0.25 * rate);
    return { decibels (peak / reference), decibels (peak),
             decibels (out.rmsOfDifference (newOut, tail, end) / newOut.rms (tail, end)),
             decibels (out.rms (tail, end) / newOut.rms (tail, end)) };
}

/** How the change reaches the band. */
enum class Path
{
    oneBlock,       // every parameter that differs, in one block
    offRetuneOn,    // Enabled off, two blocks later the new settings, two blocks later Enabled on
    outRetuneIn     // the same through In Use
};

Setting at (Setting s, double hz)
{
    s.frequency = hz;
    return s;
}

struct JumpCase
{
    const char* name;
    double rate;
    Setting from, to;
    Move move = Move::automated;
    Path path = Path::oneBlock;
};

/** A frequency jump of one setting. */
JumpCase jump (const char* name, double rate, const Setting& s, double from, double to, Move move)
{
    return { name, rate, at (s, from), at (s, to), move };
}

using S = Setting;

std::ostream& operator<< (std::ostream& os, const JumpCase& c) { return os << c.name; }

class FrequencyJump : public testing::TestWithParam<JumpCase> {};

const JumpCase jumpCases[] = {
    // What users met: a typed frequency, step automation, a host sending a program one value at a time.
    jump ("PeakPlus6_10kTo50", 48000.0, S { "Peak", 12, 6.0 }, 10000.0, 50.0, Move::typed),
    jump ("PeakPlus6_16kTo40", 48000.0, S { "Peak", 12, 6.0 }, 16000.0, 40.0, Move::automated),
    jump ("PeakPlus18_10kTo50", 48000.0, S { "Peak", 12, 18.0 }, 10000.0, 50.0, Move::automated),
    jump ("HighCut24_10kTo50", 48000.0, S { "High Cut", 24 }, 10000.0, 50.0, Move::typed),
    jump ("LowCut24_16kTo40", 48000.0, S { "Low Cut", 24 }, 16000.0, 40.0, Move::automated),
    jump ("LowShelfPlus6_16kTo40", 48000.0, S { "Low Shelf", 12, 6.0 }, 16000.0, 40.0, Move::typed),
    // Every type and steepness, both directions, the rates hosts run at.
    jump ("HighShelfPlus18Q20_20To20k_44k1", 44100.0, S { "High Shelf", 12, 18.0, 20.0 }, 20.0, 20000.0, Move::automated),
    jump ("HighShelfPlus18Q20_20kTo20_96k", 96000.0, S { "High Shelf", 12, 18.0, 20.0 }, 20000.0, 20.0, Move::typed),
    jump ("PeakPlus18Q20_40To16k_192k", 192000.0, S { "Peak", 12, 18.0, 20.0 }, 40.0, 16000.0, Move::typed),
    jump ("PeakMinus18Q20_16kTo40_44k1", 44100.0, S { "Peak", 12, -18.0, 20.0 }, 16000.0, 40.0, Move::automated),
    jump ("LowShelfMinus12Q6_40To16k_96k", 96000.0, S { "Low Shelf", 12, -12.0, 6.0 }, 40.0, 16000.0, Move::automated),
    jump ("LowCut96_40To16k_96k", 96000.0, S { "Low Cut", 96 }, 40.0, 16000.0, Move::typed),
    jump ("HighCut96_16kTo40_44k1", 44100.0, S { "High Cut", 96 }, 16000.0, 40.0, Move::automated),
    jump ("HighCut48_20To20k_192k", 192000.0, S { "High Cut", 48 }, 20.0, 20000.0, Move::typed),
    jump ("LowCut12_20kTo20_48k", 48000.0, S { "Low Cut", 12 }, 20000.0, 20.0, Move::automated),
    jump ("PeakPlus18Q20_1kTo2k", 48000.0, S { "Peak", 12, 18.0, 20.0 }, 1000.0, 2000.0, Move::automated),
    // Short moves where the resonance is sharpest or the coefficients move furthest.
    jump ("HighShelfPlus18Q20_14kTo20k_44k1", 44100.0, S { "High Shelf", 12, 18.0, 20.0 }, 14000.0, 20000.0, Move::automated),
    jump ("HighShelfMinus18Q20_61To76_44k1", 44100.0, S { "High Shelf", 12, -18.0, 20.0 }, 61.0, 76.0, Move::typed),
    jump ("LowShelfPlus18Q20_61To76_44k1", 44100.0, S { "Low Shelf", 12, 18.0, 20.0 }, 61.0, 76.0, Move::automated),
    jump ("HighShelfMinus18Q20_39To43_44k1", 44100.0, S { "High Shelf", 12, -18.0, 20.0 }, 39.0, 43.0, Move::typed),
    // Dynamic bands: the detector and the per-sample gain move with the band.
    jump ("DynamicPeak_10kTo50", 48000.0, S { "Peak", 12, 6.0, 1.0, -30.0 }, 10000.0, 50.0, Move::automated),
    jump ("DynamicHighShelfQ20_20To20k_44k1", 44100.0, S { "High Shelf", 12, 12.0, 20.0, -40.0 }, 20.0, 20000.0, Move::typed),
    jump ("ExpandingPeak_50To10k_192k", 192000.0, S { "Peak", 12, 0.0, 4.0, -30.0, true }, 50.0, 10000.0, Move::typed),
    jump ("ExpandingLowShelf_16kTo40", 48000.0, S { "Low Shelf", 12, -6.0, 1.0, -20.0, true }, 16000.0, 40.0, Move::automated),
    jump ("ExpandingHighShelfQ20_20To20k_96k", 96000.0, S { "High Shelf", 12, 0.0, 20.0, -30.0, true }, 20.0, 20000.0, Move::automated),
    // Switched off (or out of use), retuned far, switched on again: the filter kept the old
    // tuning's state while it did not run.
    { "Off_PeakPlus18_10kTo50", 48000.0, S { "Peak", 12, 18.0, 1.0, 0.0, false, 10000.0 }, S { "Peak", 12, 18.0, 1.0, 0.0, false, 50.0 },
      Move::automated, Path::offRetuneOn },
    { "Off_HighCut24_10kTo50_typed", 48000.0, S { "High Cut", 24, 0.0, 1.0, 0.0, false, 10000.0 }, S { "High Cut", 24, 0.0, 1.0, 0.0, false, 50.0 },
      Move::typed, Path::offRetuneOn },
    { "OutOfUse_HighCut24_10kTo50", 48000.0, S { "High Cut", 24, 0.0, 1.0, 0.0, false, 10000.0 }, S { "High Cut", 24, 0.0, 1.0, 0.0, false, 50.0 },
      Move::automated, Path::outRetuneIn },
    { "Off_ExpandingHighShelfQ20_20To20k", 48000.0, S { "High Shelf", 12, 0.0, 20.0, -30.0, true, 20.0 },
      S { "High Shelf", 12, 0.0, 20.0, -30.0, true, 20000.0 }, Move::automated, Path::offRetuneOn },
    { "OutOfUse_PeakPlus18Q20_16kTo40_ToLowShelf_192k", 192000.0, S { "Peak", 12, 18.0, 20.0, 0.0, false, 16000.0 },
      S { "Low Shelf", 12, 18.0, 20.0, 0.0, false, 40.0 }, Move::typed, Path::outRetuneIn },
    { "OutOfUse_LowCut96_40_ToDynamicPeak_16k_44k1", 44100.0, S { "Low Cut", 96, 0.0, 1.0, 0.0, false, 40.0 },
      S { "Peak", 96, 12.0, 8.0, -40.0, false, 16000.0 }, Move::automated, Path::outRetuneIn },
    { "Off_CompressingHighShelfPlus15_1kTo29", 48000.0, S { "High Shelf", 12, 15.0, 1.0, -20.0, false, 1000.0, 1.7 },
      S { "High Shelf", 12, 15.0, 1.0, -20.0, false, 29.0, 1.7 }, Move::automated, Path::offRetuneOn },
    { "OutOfUse_LowCut_ToCompressingLowShelfPlus18Q8_40", 44100.0, S { "Low Cut", 24, 0.0, 1.0, 0.0, false, 40.0 },
      S { "Low Shelf", 24, 18.0, 8.0, -30.0, false, 40.0, 8.0 }, Move::automated, Path::outRetuneIn },
    // A compressing band whose narrow low detector starts from rest plays without reduction until
    // the detector has risen.
    { "OutOfUse_CompressingLowShelfPlus15Q4_182_44k1", 44100.0, S { "Low Shelf", 12, 0.0, 1.0, -28.4, false, 182.0, 1.3 },
      S { "Low Shelf", 12, 14.6, 3.94, -38.4, false, 182.0, 3.6 }, Move::automated, Path::outRetuneIn },
    { "CompressingPeakQ8_2kTo90", 48000.0, S { "Peak", 12, 15.0, 8.0, -40.0, false, 2000.0, 4.0 },
      S { "Peak", 12, 15.0, 8.0, -40.0, false, 90.0, 4.0 } },
    // Type, frequency and steepness in one block, as a host sends a program.
    { "ExpandingHighShelfQ20_20_ToPeak_20k", 48000.0, S { "High Shelf", 12, 0.0, 20.0, -30.0, true, 20.0 },
      S { "Peak", 12, 0.0, 20.0, -30.0, true, 20000.0 } },
    { "ExpandingHighShelfQ20_20_ToPeak_20k_96k", 96000.0, S { "High Shelf", 12, 6.0, 20.0, -40.0, true, 20.0 },
      S { "Peak", 12, 6.0, 20.0, -40.0, true, 20000.0 } },
    { "PeakPlus18Q20_10k_ToHighCut48_50", 48000.0, S { "Peak", 12, 18.0, 20.0, 0.0, false, 10000.0 },
      S { "High Cut", 48, 18.0, 20.0, 0.0, false, 50.0 } },
    { "LowCut96_16k_ToHighCut12_40_44k1", 44100.0, S { "Low Cut", 96, 0.0, 1.0, 0.0, false, 16000.0 },
      S { "High Cut", 12, 0.0, 1.0, 0.0, false, 40.0 } },
    { "HighCut24_50_ToLowShelfPlus18_16k", 48000.0, S { "High Cut", 24, 0.0, 1.0, 0.0, false, 50.0 },
      S { "Low Shelf", 24, 18.0, 2.0, 0.0, false, 16000.0 } },
    // A dynamic band's threshold, ratio, expansion or gain: the gain it built under one setting
    // was applied under the next.
    { "CompressingHighShelf_ThresholdAndExpand", 48000.0, S { "High Shelf", 12, -7.6, 1.0, -59.4, false, 1000.0, 4.9 },
      S { "High Shelf", 12, -7.6, 1.0, -43.8, true, 1000.0, 4.9 } },
    { "ExpandingLowShelf_GainAndThresholdRise", 48000.0, S { "Low Shelf", 12, 0.0, 1.0, -55.2, true, 300.0 },
      S { "Low Shelf", 12, 11.6, 1.0, -25.9, true, 300.0 } },
    { "CompressingHighShelf_1kTo29_GainRises", 48000.0, S { "High Shelf", 12, -11.0, 1.0, -19.6, false, 1000.0, 4.0 },
      S { "High Shelf", 12, 15.0, 1.0, -19.6, false, 29.0, 1.7 } },
    { "CompressingPeakQ20_16kTo30", 96000.0, S { "Peak", 12, 18.0, 20.0, -40.0, false, 16000.0, 8.0 },
      S { "Peak", 12, 18.0, 20.0, -40.0, false, 30.0, 8.0 } },
    { "ExpandingPeak_RatioFalls", 44100.0, S { "Peak", 12, 0.0, 2.0, -50.0, true, 2000.0, 8.0 },
      S { "Peak", 12, 0.0, 2.0, -50.0, true, 2000.0, 1.5 } },
    { "ExpandingPeak_ToCompressing", 48000.0, S { "Peak", 12, 6.0, 1.0, -40.0, true, 500.0 },
      S { "Peak", 12, 6.0, 1.0, -40.0, false, 500.0 } },
    { "CompressingPeak_ThresholdGainAndFarMove_96k", 96000.0, S { "Peak", 12, 12.0, 4.0, -50.0, false, 10000.0, 8.0 },
      S { "Peak", 12, -12.0, 4.0, -10.0, false, 60.0, 2.0 } },
    { "ExpandingHighShelf_GainAndMove_192k", 192000.0, S { "High Shelf", 12, -18.0, 1.0, -45.0, true, 4000.0 },
      S { "High Shelf", 12, 18.0, 1.0, -45.0, true, 5000.0 } },
    { "StaticPeak_TurnsExpanding", 48000.0, S { "Peak", 12, 6.0, 1.0, 0.0, true, 200.0 },
      S { "Peak", 12, 6.0, 1.0, -50.0, true, 200.0 } },
    { "ExpandingPeak_TurnsStatic", 48000.0, S { "Peak", 12, 6.0, 1.0, -50.0, true, 200.0 },
      S { "Peak", 12, 6.0, 1.0, 0.0, true, 200.0 } },
    { "StaticPeakQ20_GainFlip", 44100.0, S { "Peak", 12, -18.0, 20.0, 0.0, false, 3000.0 },
      S { "Peak", 12, 18.0, 20.0, 0.0, false, 3000.0 } },
    { "StaticShelf_QFar", 48000.0, S { "Low Shelf", 12, 18.0, 0.2, 0.0, false, 200.0 },
      S { "Low Shelf", 12, 18.0, 20.0, 0.0, false, 200.0 } },
};

INSTANTIATE_TEST_SUITE_P (Cases, FrequencyJump, testing::ValuesIn (jumpCases),
                          [] (const testing::TestParamInfo<JumpCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST_P (FrequencyJump, GoesToTheNewSoundWithoutABurst)
{
    const auto& c = GetParam();
    const int blocksBefore = (int) std::ceil (1.0 * c.rate / blockSize);
    // A compressor releases at 20 dB a second: a dynamic band is given the time to forget the old one.
    const bool dynamic = c.from.isDynamic() || c.to.isDynamic();
    const int blocksAfter = (int) std::ceil ((dynamic ? 3.0 : 1.5) * c.rate / blockSize);

    auto off = c.to;
    (c.path == Path::offRetuneOn ? off.enabled : off.inUse) = false;
    auto offBefore = c.from;
    (c.path == Path::offRetuneOn ? offBefore.enabled : offBefore.inUse) = false;

    const auto outcome = play (c.rate, c.from, c.to, blocksBefore, blocksAfter,
                               [&] (Player& p, int block)
                               {
                                   if (c.path == Path::oneBlock)
                                   {
                                       if (block == 0)
                                           p.apply (c.to, c.move);
                                       return;
                                   }

                                   if (block == 0)
                                       p.apply (offBefore, c.move);
                                   else if (block == 2)
                                       p.apply (off, c.move);
                                   else if (block == 4)
                                       p.apply (c.to, c.move);
                               },
                               c.path != Path::oneBlock);

    RecordProperty ("peak_dBFS", juce::String (outcome.jumpPeakDbfs, 1).toStdString());
    RecordProperty ("above_settings_dB", juce::String (outcome.peakAboveDb, 1).toStdString());
    EXPECT_LE (outcome.peakAboveDb, allowedAboveDb) << "peak " << outcome.jumpPeakDbfs << " dBFS";
    if (dynamic)
        EXPECT_NEAR (outcome.settledLevelDb, 0.0, 1.0) << "the band did not arrive at the new settings' level";
    else
        EXPECT_LT (outcome.settledDifferenceDb, -40.0) << "the band did not arrive at the new settings' sound";
}

TEST (FrequencyFlips, AHighShelfFlippedEveryBlockStaysWithinItsSettings)
{
    // The shelf's steepest resonance, its frequency flipped between the ends of the range at every
    // block for 100 blocks, then left at the top for 200 blocks.
    const Setting shelf { "High Shelf", 12, 18.0, 20.0 };
    const auto outcome = play (48000.0, at (shelf, 20.0), at (shelf, 20000.0), 100, 300,
                               [&] (Player& p, int block)
                               {
                                   if (block < 100)
                                       p.apply (at (shelf, block % 2 == 0 ? 20000.0 : 20.0), block % 3 == 0 ? Move::typed : Move::automated);
                                   else if (block == 100)
                                       p.apply (at (shelf, 20000.0), Move::typed); // the parameter may hold 20 kHz already
                               });

    RecordProperty ("peak_dBFS", juce::String (outcome.jumpPeakDbfs, 1).toStdString());
    RecordProperty ("above_settings_dB", juce::String (outcome.peakAboveDb, 1).toStdString());
    EXPECT_LE (outcome.peakAboveDb, allowedAboveDb) << "peak " << outcome.jumpPeakDbfs << " dBFS";
    EXPECT_LT (outcome.settledDifferenceDb, -40.0);
}
} // namespace
} // namespace frequency_jump_test
