#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A band's frequency moved any distance within one block, as a typed value or step automation moves
// it, must take the output from the old settings' sound to the new one without a burst above either.
// Each case runs the same pink noise through three processors: one at the old settings throughout,
// one at the new settings throughout and one that jumps, and compares peaks after the jump.
namespace frequency_jump_test
{
using namespace orvane::test;

namespace
{
constexpr int blockSize = 512;
constexpr double allowedAboveDb = 1.5;

enum class Move { typed, automated };

struct Band
{
    const char* type;     // a band type list item
    int steepnessDb = 12; // cut types: 12 .. 96
    double gainDb = 0.0;  // within the default +-18 dB range
    double q = 1.0;
    double thresholdDb = 0.0;
    bool expand = false;
};

float normalisedFrequency (double hz)
{
    const double real = std::log (hz / 15.0) / std::log (35000.0 / 15.0);
    return (float) ((real - 0.036) / 0.892);
}

/** One processor with band 1 in use, driven as a host drives it. */
class Player
{
public:
    Player (double rate, const Band& band, double hz)
    {
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);

        const int item = juce::StringArray { "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }.indexOf (band.type) + 1;
        set ("EQ-filterType1", (float) item / 24.0f);
        set ("EQ-filterSteep1", (float) (band.steepnessDb / 12) / 24.0f);
        set ("EQ-freq1", normalisedFrequency (hz));
        set ("EQ-Bandwidth1", (float) std::sqrt ((band.q - 0.2) / 19.8));
        set ("EQ-gain1", (float) ((band.gainDb + 18.0) / 36.0));
        set ("EQ-thresh1", (float) (1.0 + band.thresholdDb / 60.0));
        set ("EQ-ratio1", (4.0f - 1.0f) / 7.0f);
        set ("EQ-Dynamic1", band.expand ? 1.0f : 0.0f);
        set ("EQ-used1", 1.0f);
    }

    void moveTo (double hz, Move move)
    {
        if (move == Move::typed)
            processor->multiEQ.setBandFrequency (0, hz); // what a band panel's field does
        else
            set ("EQ-freq1", normalisedFrequency (hz));
    }

    /** Processes one block of the input at `start` into the output. */
    void play (const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL, std::vector<float>& outR, int start)
    {
        buffer.copyFrom (0, 0, inL.data() + start, blockSize);
        buffer.copyFrom (1, 0, inR.data() + start, blockSize);
        processor->processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), blockSize, outL.begin() + start);
        std::copy_n (buffer.getReadPointer (1), blockSize, outR.begin() + start);
    }

private:
    void set (const juce::String& id, float normalised)
    {
        auto* parameter = processor->pluginState.findParameter (id);
        EXPECT_NE (parameter, &processor->pluginState.getDummyParameter()) << "no parameter " << id;
        parameter->setValue (normalised);
    }

    std::unique_ptr<OrvaneEqAudioProcessor> processor = std::make_unique<OrvaneEqAudioProcessor>();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

/** Stereo pink noise peaking at about -2 dBFS. */
struct Noise
{
    explicit Noise (int numBlocks)
        : left (pinkNoise (numBlocks * blockSize, 11)), right (pinkNoise (numBlocks * blockSize, 12))
    {
        float peak = 0.0f;
        for (auto* channel : { &left, &right })
            for (auto x : *channel)
                peak = std::max (peak, std::abs (x));
        for (auto* channel : { &left, &right })
            for (auto& x : *channel)
                x *= 0.79f / peak;
    }

    std::vector<float> left, right;
};

struct Output
{
    explicit Output (int numSamples) : left ((size_t) numSamples), right ((size_t) numSamples) {}

    /** Largest magnitude in [from, to); infinity where a sample is not finite. */
    double peak (int from, int to) const
    {
        double p = 0.0;
        for (const auto* channel : { &left, &right })
            for (int k = from; k < to; ++k)
            {
                const double x = (*channel)[(size_t) k];
                if (! std::isfinite (x))
                    return HUGE_VAL;
                p = std::max (p, std::abs (x));
            }
        return p;
    }

    std::vector<float> left, right;
};

double rmsOfDifference (const Output& a, const Output& b, int from, int to)
{
    double sum = 0.0;
    for (int k = from; k < to; ++k)
        for (const auto c : { 0, 1 })
        {
            const double d = (double) (c == 0 ? a.left : a.right)[(size_t) k] - (c == 0 ? b.left : b.right)[(size_t) k];
            sum += d * d;
        }
    return std::sqrt (sum / (2.0 * (to - from)));
}

double rmsOf (const Output& a, int from, int to)
{
    return std::sqrt (0.5 * (rms (a.left.data() + from, to - from) * rms (a.left.data() + from, to - from)
                           + rms (a.right.data() + from, to - from) * rms (a.right.data() + from, to - from)));
}

/** What a jump (or a run of jumps) gave, against the old and the new settings held throughout. */
struct Outcome
{
    double peakAboveDb;       // the jumping output's peak over the larger of the two settings' peaks
    double jumpPeakDbfs;
    double settledDifferenceDb; // at the end: the jumping output against the new settings', relative to the latter
    double settledLevelDb;      // at the end: the jumping output's level against the new settings'
};

/** Plays `blocksBefore` blocks at `from`, then calls moves (player, block) before each further block,
    and compares the output from the first move on with the two references. */
template <typename Moves>
Outcome play (double rate, const Band& band, double from, double to, int blocksBefore, int blocksAfter, Moves&& moves)
{
    const int numBlocks = blocksBefore + blocksAfter;
    const Noise noise (numBlocks);
    Player oldSettings (rate, band, from), newSettings (rate, band, to), jumping (rate, band, from);
    Output oldOut (numBlocks * blockSize), newOut (numBlocks * blockSize), jumpOut (numBlocks * blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        const int start = b * blockSize;
        if (b >= blocksBefore)
            moves (jumping, b - blocksBefore);
        oldSettings.play (noise.left, noise.right, oldOut.left, oldOut.right, start);
        newSettings.play (noise.left, noise.right, newOut.left, newOut.right, start);
        jumping.play (noise.left, noise.right, jumpOut.left, jumpOut.right, start);
    }

    const int from0 = blocksBefore * blockSize, end = numBlocks * blockSize;
    const double reference = std::max (oldOut.peak (from0, end), newOut.peak (from0, end));
    const double jumpPeak = jumpOut.peak (from0, end);
    const int tail = end - (int) (0.25 * rate);
    return { decibels (jumpPeak / reference), decibels (jumpPeak),
             decibels (rmsOfDifference (jumpOut, newOut, tail, end) / rmsOf (newOut, tail, end)),
             decibels (rmsOf (jumpOut, tail, end) / rmsOf (newOut, tail, end)) };
}

struct JumpCase
{
    const char* name;
    double rate;
    Band band;
    double from, to;
    Move move;
};

std::ostream& operator<< (std::ostream& os, const JumpCase& c) { return os << c.name; }

class FrequencyJump : public testing::TestWithParam<JumpCase> {};

const JumpCase jumpCases[] = {
    // What users met: a typed frequency, step automation, a host sending a program one value at a time.
    { "PeakPlus6_10kTo50", 48000.0, { "Peak", 12, 6.0 }, 10000.0, 50.0, Move::typed },
    { "PeakPlus6_16kTo40", 48000.0, { "Peak", 12, 6.0 }, 16000.0, 40.0, Move::automated },
    { "PeakPlus18_10kTo50", 48000.0, { "Peak", 12, 18.0 }, 10000.0, 50.0, Move::automated },
    { "HighCut24_10kTo50", 48000.0, { "High Cut", 24 }, 10000.0, 50.0, Move::typed },
    { "LowCut24_16kTo40", 48000.0, { "Low Cut", 24 }, 16000.0, 40.0, Move::automated },
    { "LowShelfPlus6_16kTo40", 48000.0, { "Low Shelf", 12, 6.0 }, 16000.0, 40.0, Move::typed },
    // Every type and steepness, both directions, the rates hosts run at.
    { "HighShelfPlus18Q20_20To20k_44k1", 44100.0, { "High Shelf", 12, 18.0, 20.0 }, 20.0, 20000.0, Move::automated },
    { "HighShelfPlus18Q20_20kTo20_96k", 96000.0, { "High Shelf", 12, 18.0, 20.0 }, 20000.0, 20.0, Move::typed },
    { "PeakPlus18Q20_40To16k_192k", 192000.0, { "Peak", 12, 18.0, 20.0 }, 40.0, 16000.0, Move::typed },
    { "PeakMinus18Q20_16kTo40_44k1", 44100.0, { "Peak", 12, -18.0, 20.0 }, 16000.0, 40.0, Move::automated },
    { "LowShelfMinus12Q6_40To16k_96k", 96000.0, { "Low Shelf", 12, -12.0, 6.0 }, 40.0, 16000.0, Move::automated },
    { "LowCut96_40To16k_96k", 96000.0, { "Low Cut", 96 }, 40.0, 16000.0, Move::typed },
    { "HighCut96_16kTo40_44k1", 44100.0, { "High Cut", 96 }, 16000.0, 40.0, Move::automated },
    { "HighCut48_20To20k_192k", 192000.0, { "High Cut", 48 }, 20.0, 20000.0, Move::typed },
    { "LowCut12_20kTo20_48k", 48000.0, { "Low Cut", 12 }, 20000.0, 20.0, Move::automated },
    { "PeakPlus18Q20_1kTo2k", 48000.0, { "Peak", 12, 18.0, 20.0 }, 1000.0, 2000.0, Move::automated },
    // Short moves where the resonance is sharpest or the coefficients move furthest.
    { "HighShelfPlus18Q20_14kTo20k_44k1", 44100.0, { "High Shelf", 12, 18.0, 20.0 }, 14000.0, 20000.0, Move::automated },
    { "HighShelfMinus18Q20_61To76_44k1", 44100.0, { "High Shelf", 12, -18.0, 20.0 }, 61.0, 76.0, Move::typed },
    { "LowShelfPlus18Q20_61To76_44k1", 44100.0, { "Low Shelf", 12, 18.0, 20.0 }, 61.0, 76.0, Move::automated },
    { "HighShelfMinus18Q20_39To43_44k1", 44100.0, { "High Shelf", 12, -18.0, 20.0 }, 39.0, 43.0, Move::typed },
    // Dynamic bands: the detector and the per-sample gain move with the band.
    { "DynamicPeak_10kTo50", 48000.0, { "Peak", 12, 6.0, 1.0, -30.0 }, 10000.0, 50.0, Move::automated },
    { "DynamicHighShelfQ20_20To20k_44k1", 44100.0, { "High Shelf", 12, 12.0, 20.0, -40.0 }, 20.0, 20000.0, Move::typed },
    { "ExpandingPeak_50To10k_192k", 192000.0, { "Peak", 12, 0.0, 4.0, -30.0, true }, 50.0, 10000.0, Move::typed },
    { "ExpandingLowShelf_16kTo40", 48000.0, { "Low Shelf", 12, -6.0, 1.0, -20.0, true }, 16000.0, 40.0, Move::automated },
    { "ExpandingHighShelfQ20_20To20k_96k", 96000.0, { "High Shelf", 12, 0.0, 20.0, -30.0, true }, 20.0, 20000.0, Move::automated },
};

INSTANTIATE_TEST_SUITE_P (Cases, FrequencyJump, testing::ValuesIn (jumpCases),
                          [] (const testing::TestParamInfo<JumpCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST_P (FrequencyJump, GoesToTheNewSoundWithoutABurst)
{
    const auto& c = GetParam();
    const int blocksBefore = (int) std::ceil (1.0 * c.rate / blockSize);
    // A compressor releases at 20 dB a second: a dynamic band is given the time to forget the old one.
    const bool dynamic = c.band.thresholdDb < 0.0;
    const int blocksAfter = (int) std::ceil ((dynamic ? 3.0 : 1.5) * c.rate / blockSize);

    const auto outcome = play (c.rate, c.band, c.from, c.to, blocksBefore, blocksAfter,
                               [&] (Player& p, int block) { if (block == 0) p.moveTo (c.to, c.move); });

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
    const Band shelf { "High Shelf", 12, 18.0, 20.0 };
    const auto outcome = play (48000.0, shelf, 20.0, 20000.0, 100, 300,
                               [] (Player& p, int block)
                               {
                                   if (block < 100)
                                       p.moveTo (block % 2 == 0 ? 20000.0 : 20.0, block % 3 == 0 ? Move::typed : Move::automated);
                                   else if (block == 100)
                                       p.moveTo (20000.0, Move::typed); // the parameter may hold 20 kHz already
                               });

    RecordProperty ("peak_dBFS", juce::String (outcome.jumpPeakDbfs, 1).toStdString());
    RecordProperty ("above_settings_dB", juce::String (outcome.peakAboveDb, 1).toStdString());
    EXPECT_LE (outcome.peakAboveDb, allowedAboveDb) << "peak " << outcome.jumpPeakDbfs << " dBFS";
    EXPECT_LT (outcome.settledDifferenceDb, -40.0);
}
} // namespace
} // namespace frequency_jump_test
