#include "BandPlayer.h"
#include "BandTransition.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// How a band goes from one setup to the next, driven directly: what each change asks for, what
// waits, and that the output never steps between two sounds from one sample to the next.
namespace band_transition_test
{
using namespace orvane::test;

namespace
{
using Mode = BandSetup::Mode;

BandSetup peak (double hz, float gainDb = 18.0f, double q = 1.0)
{
    BandSetup s;
    s.active = true;
    s.type = EQBandFilter::peak;
    s.frequency = hz;
    s.q = q;
    s.gainDb = gainDb;
    return s;
}

BandSetup highCut (double hz, int sections)
{
    BandSetup s = peak (hz, 0.0f);
    s.type = EQBandFilter::lowPass;
    s.sections = sections;
    return s;
}

BandSetup dynamicPeak (float thresholdDb, bool expand, float ratio = 4.0f)
{
    BandSetup s = peak (1000.0, 6.0f);
    s.thresholdDb = thresholdDb;
    s.expand = expand;
    s.ratio = ratio;
    return s;
}

template <typename Edit>
BandSetup with (BandSetup s, Edit&& edit)
{
    edit (s);
    return s;
}

struct ClassifyCase
{
    const char* name;
    BandSetup from, to;
    double rate;
    double glideMs; // the time since the value before
    bool crossfade, glide;
};

std::ostream& operator<< (std::ostream& os, const ClassifyCase& c) { return os << c.name; }

class Classify : public testing::TestWithParam<ClassifyCase> {};

TEST_P (Classify, AsksForWhatTheChangeNeeds)
{
    const auto& c = GetParam();
    const auto change = BandTransition::classify (c.from, c.to, c.rate, { c.glideMs / 1000.0, c.glideMs / 1000.0 });
    EXPECT_EQ (change.crossfade, c.crossfade);
    EXPECT_EQ (change.glide, c.glide);
}

const ClassifyCase classifyCases[] = {
    { "NothingPlaysBeforeOrAfter", with (peak (100.0), [] (auto& s) { s.active = false; }),
      with (highCut (10000.0, 8), [] (auto& s) { s.active = false; }), 48000.0, 10.0, false, false },
    { "SwitchedOn", with (peak (100.0), [] (auto& s) { s.active = false; }), peak (100.0), 48000.0, 10.0, true, false },
    { "SwitchedOff", peak (100.0), with (peak (100.0), [] (auto& s) { s.active = false; }), 48000.0, 10.0, true, false },
    { "TypeChanged", peak (1000.0), with (peak (1000.0), [] (auto& s) { s.type = EQBandFilter::lowShelf; }), 48000.0, 10.0, true, false },
    { "TurnsDynamic", peak (1000.0, 6.0f), dynamicPeak (-30.0f, false), 48000.0, 10.0, true, false },
    { "CompressingThresholdAndRatioFar", dynamicPeak (-30.0f, false), dynamicPeak (-40.0f, false, 8.0f), 48000.0, 10.0, false, true },
    { "ExpandingThresholdNear", dynamicPeak (-30.0f, true), dynamicPeak (-31.0f, true), 48000.0, 1.0, false, true },
    { "ExpandingThresholdFar", dynamicPeak (-30.0f, true), dynamicPeak (-40.0f, true), 48000.0, 60.0, true, false },
    { "ExpandingRatioNear", dynamicPeak (-30.0f, true), dynamicPeak (-30.0f, true, 4.4f), 48000.0, 16.0, false, true },
    { "ExpandingRatioFar", dynamicPeak (-30.0f, true), dynamicPeak (-30.0f, true, 2.0f), 48000.0, 16.0, true, false },
    { "ExpandTurnedOn", dynamicPeak (-30.0f, false), dynamicPeak (-30.0f, true), 48000.0, 10.0, true, false },
    // A move is judged by the time since the value before, whatever the block it lands in.
    { "TwentiethOfAnOctaveAfter16ms", peak (1000.0), peak (1035.3), 48000.0, 16.0, false, true },
    { "HalfAnOctaveAfter16ms", peak (1000.0), peak (1414.0), 48000.0, 16.0, false, true },
    { "HalfAnOctaveWithinAMillisecond", peak (1000.0), peak (1414.0), 48000.0, 1.0, true, false },
    { "FurtherThanAnOctave", peak (1000.0), peak (2500.0), 48000.0, 60.0, true, false },
    { "ShortMoveInHertzNearNyquist", peak (14000.0), peak (18000.0), 44100.0, 60.0, true, false },
    { "TinyMoveRetunesInPlace", peak (1000.0), peak (1001.0), 48000.0, 1.0, false, false },
    { "GainGlides", peak (1000.0, 3.0f), peak (1000.0, 6.0f), 48000.0, 10.0, false, true },
    { "GainFlipGlides", peak (1000.0, -18.0f), peak (1000.0, 18.0f), 48000.0, 1.0, false, true },
    { "QGlides", peak (1000.0, 6.0f, 2.0), peak (1000.0, 6.0f, 2.4), 48000.0, 10.0, false, true },
    { "QFarCrossfades", peak (1000.0, 6.0f, 0.5), peak (1000.0, 6.0f, 15.0), 48000.0, 60.0, true, false },
    { "ACutHasNoQ", highCut (1000.0, 2), with (highCut (1000.0, 2), [] (auto& s) { s.q = 20.0; }), 48000.0, 1.0, false, false },
    { "CutSteepness", highCut (1000.0, 2), highCut (1000.0, 8), 48000.0, 10.0, true, false },
    { "SteepnessOfAPeakIsNotHeard", peak (1000.0), with (peak (1000.0), [] (auto& s) { s.sections = 8; }), 48000.0, 10.0, false, false },
};

INSTANTIATE_TEST_SUITE_P (Cases, Classify, testing::ValuesIn (classifyCases),
                          [] (const testing::TestParamInfo<ClassifyCase>& caseInfo) { return std::string (caseInfo.param.name); });

/** One band's transition over its own filter, detector and compressor, with a sine running through. */
class Band
{
public:
    explicit Band (const BandSetup& first, double sampleRate = 48000.0)
    {
        for (auto* f : { &filter, &detector })
            f->setSampleRate (sampleRate);
        detector.type = EQBandFilter::bandPass;
        compressor.prepare (sampleRate);
        transition.settle (first);
    }

    /** Runs blocks of a 1 kHz sine (amplitude 0.1) into out, from where the last call ended. */
    void run (int numBlocks, int blockSize = 512)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
            for (int k = 0; k < blockSize; ++k)
                left[(size_t) k] = right[(size_t) k] = 0.1f * (float) std::sin (2.0 * M_PI * 1000.0 * (double) samples++ / 48000.0);
            transition.process (left.data(), right.data(), blockSize, scratch, buffers, nullptr);
            out.insert (out.end(), left.begin(), left.end());
        }
    }

    /** The largest step from one output sample to the next in [from, to). */
    double largestStep (size_t from, size_t to) const
    {
        double step = 0.0;
        for (size_t k = std::max<size_t> (from, 1); k < std::min (to, out.size()); ++k)
            step = std::max (step, (double) std::abs (out[k] - out[k - 1]));
        return step;
    }

    EQBandFilter filter, detector;
    orvane::Compressor<float> compressor;
    BandTransition transition { filter, detector, compressor };
    std::vector<float> out;

private:
    static constexpr int capacity = 4096;
    std::vector<float> sideLeft = std::vector<float> (capacity), sideRight = std::vector<float> (capacity),
                       gains = std::vector<float> (capacity);
    std::vector<float> fade[4] = { std::vector<float> (BandTransition::fadeBlock), std::vector<float> (BandTransition::fadeBlock),
                                   std::vector<float> (BandTransition::fadeBlock), std::vector<float> (BandTransition::fadeBlock) };
    BandVoice::Scratch scratch { sideLeft.data(), sideRight.data(), gains.data() };
    BandTransition::FadeBuffers buffers { fade[0].data(), fade[1].data(), fade[2].data(), fade[3].data() };
    long samples = 0;
};

// A 1 kHz sine of amplitude a moves by at most 2 pi 1000 / 48000 a between two samples.
constexpr double stepPerAmplitude = 2.0 * M_PI * 1000.0 / 48000.0;

TEST (BandTransitionTiming, FarMovesDuringACrossfadeAreTakenAtOnceAndFadeWithoutAStep)
{
    // +18 dB at the sine, then far from it three times 10 ms apart (blocks of 480): each new sound
    // starts in the block its value arrives in, those it replaces fade out beside each other.
    // Dropping a fading sound, or starting one over the others, would step between two samples.
    Band band (peak (1000.0));
    band.run (40, 480);

    for (double hz : { 10000.0, 1000.0, 50.0 })
    {
        ASSERT_TRUE (band.transition.change (peak (hz)));
        EXPECT_FALSE (band.transition.isWaiting());
        EXPECT_EQ (band.transition.sounding().frequency, hz) << "a change was held back";
        band.run (1, 480);
    }

    // The last sound is alone within one crossfade (2880 samples) of its arrival.
    band.run (5, 480);
    EXPECT_FALSE (band.transition.isCrossfading());
    band.run (10, 480);

    const double loudest = 0.1 * std::pow (10.0, 18.0 / 20.0);
    EXPECT_LT (band.largestStep (40 * 480, band.out.size()), 1.05 * loudest * stepPerAmplitude);
}

TEST (BandTransitionTiming, ASteepnessChangeDuringACrossfadeIsTakenAtOnce)
{
    // A high cut just below the sine: "12dB" lets much of it through, "96dB" almost none.
    Band band (highCut (900.0, 1));
    band.run (40);

    ASSERT_TRUE (band.transition.change (highCut (900.0, 8)));
    band.run (1);
    ASSERT_TRUE (band.transition.change (highCut (900.0, 1)));
    EXPECT_EQ (band.filter.order, 1);
    band.run (20);

    // The loudest of the two cascades passes the sine at about -5 dB.
    EXPECT_LT (band.largestStep (40 * 512, band.out.size()), 0.1 * std::pow (10.0, -4.0 / 20.0) * stepPerAmplitude);
}

TEST (BandTransitionTiming, OnlyAJumpBeyondTheFadingVoicesWaitsAndIsTakenWhenOneEnds)
{
    // Jumps at 0, 20, 30 and 35 ms (blocks of 5 ms): at the fourth, the three sounds replaced
    // before still fade, the second of them until 40 ms.
    Band band (peak (1000.0));
    band.run (10, 240);

    const double jumps[] = { 10000.0, 100.0, 5000.0, 200.0 };
    const int blocksAfter[] = { 4, 2, 1 };
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (band.transition.change (peak (jumps[i])));
        band.run (blocksAfter[i], 240);
    }

    EXPECT_FALSE (band.transition.change (peak (jumps[3])));
    EXPECT_TRUE (band.transition.isWaiting());

    int blocks = 0;
    while (! band.transition.change (peak (jumps[3])) && blocks < 100)
    {
        band.run (1, 240);
        ++blocks;
    }

    EXPECT_EQ (blocks, 1);
    EXPECT_EQ (band.transition.sounding().frequency, jumps[3]);
    band.run (20, 240);

    const double loudest = 0.1 * std::pow (10.0, 18.0 / 20.0);
    EXPECT_LT (band.largestStep (10 * 240, band.out.size()), 1.05 * loudest * stepPerAmplitude);
}

TEST (BandTransitionTiming, AMoveGlidesOverTheTimeSinceTheValueBefore)
{
    // Values 16 ms apart in blocks of 32: each move of a twentieth of an octave glides over the
    // 768 samples until the next, instead of crossfading or jumping at the first block.
    Band band (peak (1000.0, 12.0f, 4.0));
    band.run (100, 32);

    // The first value after a pause glides over a crossfade's time at most.
    double hz = 1000.0 * std::pow (2.0, 0.05);
    ASSERT_TRUE (band.transition.change (peak (hz, 12.0f, 4.0)));
    band.run (24, 32);

    for (int value = 0; value < 5; ++value)
    {
        hz *= std::pow (2.0, 0.05);
        const double before = band.transition.standing().frequency;
        ASSERT_TRUE (band.transition.change (peak (hz, 12.0f, 4.0)));
        EXPECT_FALSE (band.transition.isCrossfading());
        EXPECT_TRUE (band.transition.isGliding());

        band.run (12, 32); // half-way
        const double halfWay = band.transition.standing().frequency;
        EXPECT_NEAR (std::log2 (halfWay / before), 0.5 * std::log2 (hz / before), 0.01);

        band.run (12, 32);
        EXPECT_FALSE (band.transition.isGliding());
        EXPECT_EQ (band.transition.standing().frequency, hz);
        EXPECT_EQ (band.filter.frequency, hz);
    }
}

TEST (BandTransitionTiming, AParameterThatDidNotMoveKeepsItsGlideWhileAnotherMoves)
{
    // A frequency value 16 ms after the one before (768 samples in blocks of 32), and a gain value
    // at every block meanwhile: the frequency glides on over its own 768 samples, judged once.
    Band band (peak (1000.0, 12.0f, 4.0));
    band.run (100, 32);
    double hz = 1000.0 * std::pow (2.0, 0.05);
    ASSERT_TRUE (band.transition.change (peak (hz, 12.0f, 4.0)));
    band.run (24, 32);

    const double before = band.transition.standing().frequency;
    hz *= std::pow (2.0, 0.05);
    float gainDb = 12.0f;
    ASSERT_TRUE (band.transition.change (peak (hz, gainDb, 4.0)));
    for (int block = 1; block <= 24; ++block)
    {
        band.run (1, 32);
        if (block == 12)
        {
            EXPECT_NEAR (std::log2 (band.transition.standing().frequency / before), 0.5 * std::log2 (hz / before), 0.01);
        }
        gainDb += 0.1f;
        ASSERT_TRUE (band.transition.change (peak (hz, gainDb, 4.0)));
        EXPECT_FALSE (band.transition.isCrossfading()) << "after block " << block;
    }

    EXPECT_EQ (band.transition.standing().frequency, hz);
    band.run (1, 32);
    EXPECT_FALSE (band.transition.isGliding());
    EXPECT_EQ (band.filter.gainDb, gainDb);
}

struct SwitchCase
{
    const char* name;
    BandSetup on;
};

std::ostream& operator<< (std::ostream& os, const SwitchCase& c) { return os << c.name; }

class Switching : public testing::TestWithParam<SwitchCase> {};

TEST_P (Switching, OnAndOffFadeWithoutAStep)
{
    // Switched at a block boundary where the sine is near its crest, so that a switch in one sample
    // would step by most of the difference between the band's sound and the dry signal.
    const auto on = GetParam().on;
    auto off = on;
    off.active = false;

    Band band (on);
    band.run (21); // 10752 samples: 1 kHz at 48 kHz is at 224 cycles there, a zero crossing
    band.run (1, 12); // a quarter cycle on, the crest
    ASSERT_TRUE (band.transition.change (off));
    band.run (20);
    ASSERT_TRUE (band.transition.change (on));
    band.run (20);

    const double loudest = std::max (0.1, sineAmplitude (band.out.data() + 20 * 512, 512, 1000.0 / 48000.0));
    EXPECT_LT (band.largestStep (21 * 512, band.out.size()), 1.1 * loudest * stepPerAmplitude);
}

const SwitchCase switchCases[] = {
    { "PeakPlus18AtTheSine", peak (1000.0) },
    { "PeakMinus18AtTheSine", peak (1000.0, -18.0f) },
    { "HighCut96BelowTheSine", highCut (700.0, 8) },
    { "CompressingPeak", with (dynamicPeak (-40.0f, false), [] (auto& s) { s.gainDb = 18.0f; }) },
};

INSTANTIATE_TEST_SUITE_P (Cases, Switching, testing::ValuesIn (switchCases),
                          [] (const testing::TestParamInfo<SwitchCase>& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
} // namespace band_transition_test
