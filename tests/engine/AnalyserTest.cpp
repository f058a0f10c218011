/*
 * Tests the spectrum analyser in one thread by calling analyseNextFrame directly instead of
 * starting its thread. The fixture prepares at 48 kHz with an empty queue. Each test pushes blocks
 * into the queue, works through every complete frame with analyseAll, and reads getSpectrum. The
 * tests show that the queue takes 4096 samples, that a frame is 512 samples with a hop of 64, that
 * the level scales with tiltAt, that the channels are summed, and that a falling level decays by a
 * rate-dependent factor per frame while a rising level is taken at once.
 */
#include "Analyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A stereo block of a sine at an exact bin frequency (bin x fs / 512), continuing its phase. */
class SineSource
{
public:
    // For bin 64 the increment is 2π·64/512 = π/4 rad per sample, so a 512-sample frame holds
    // exactly 64 whole cycles.
    explicit SineSource (int bin) : increment (twoPi * bin / 512.0) {}

    juce::AudioBuffer<float> next (int numSamples, float leftGain, float rightGain, int numChannels = 2)
    {
        juce::AudioBuffer<float> block (numChannels, numSamples);
        // Channel 0 takes leftGain and channel 1 takes rightGain. A one-channel block uses
        // leftGain only.
        const float gains[] = { leftGain, rightGain };

        // sampleIndex carries on from call to call, so consecutive blocks join without a phase
        // jump. The 0.3 rad offset keeps the start from falling on a zero crossing.
        for (int i = 0; i < numSamples; ++i, ++sampleIndex)
        {
            const auto value = (float) std::sin (increment * (double) sampleIndex + 0.3);

            for (int channel = 0; channel < numChannels; ++channel)
                block.setSample (channel, i, gains[channel] * value);
        }

        return block;
    }

private:
    double increment;
    long sampleIndex = 0;
};

juce::AudioBuffer<float> silence (int numSamples, int numChannels = 2)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);
    block.clear();
    return block;
}

// Loops until analyseNextFrame reports that no whole frame is left. Tests use the count to check
// how many hops a push made available.
int analyseAll (Analyser<float>& analyser)
{
    int frames = 0;

    while (analyser.analyseNextFrame())
        ++frames;

    return frames;
}

// The factor the tests expect the analyser to apply to each bin. Bin 0 gives 0.02, bin 64 gives
// 0.02 + 0.75 = 0.77, and bin 200 gives 2.36375.
float tiltAt (int bin) { return 0.02f + 3.0f * (float) bin / 256.0f; }

class AnalyserTest : public testing::Test
{
protected:
    // The member initialiser runs before this body, so analyser already exists here.
    AnalyserTest() { analyser->prepare (48000.0); }

    // A failing ASSERT_EQ inside this helper ends only the helper, not the calling test.
    void fill (int numSamples)
    {
        analyser->pushBlock (silence (numSamples));
        ASSERT_EQ (analyser->getNumQueued(), numSamples);
    }

    // Big enough to live on the heap, as it does inside the processor.
    std::unique_ptr<Analyser<float>> analyser = std::make_unique<Analyser<float>>();
};

//==============================================================================
struct AdmissionCase
{
    // alreadyQueued is the number of samples in the queue before the push, and accepted says
    // whether the block should be queued.
    int alreadyQueued;
    int blockLength;
    bool accepted;
};

std::ostream& operator<< (std::ostream& os, const AdmissionCase& c)
{
    return os << c.blockLength << " samples onto " << c.alreadyQueued << " queued";
}

class AnalyserQueueAdmission : public AnalyserTest, public testing::WithParamInterface<AdmissionCase> {};

TEST_P (AnalyserQueueAdmission, TakesABlockWholeOrNotAtAll)
{
    const auto& c = GetParam();

    if (c.alreadyQueued > 0)
        fill (c.alreadyQueued);

    analyser->pushBlock (silence (c.blockLength));
    EXPECT_EQ (analyser->getNumQueued(), c.alreadyQueued + (c.accepted ? c.blockLength : 0));
}

// A block is taken only if the queue then holds at most 4096 samples. For example, 4032 + 64 =
// 4096 is taken, while 4033 + 64 and 1 + 4096 are refused whole. An empty block is taken and
// leaves 100 queued.
INSTANTIATE_TEST_SUITE_P (Blocks, AnalyserQueueAdmission, testing::Values (
    AdmissionCase { 0, 4096, true },
    AdmissionCase { 0, 4097, false },
    AdmissionCase { 0, 20000, false },
    AdmissionCase { 1, 4096, false },
    AdmissionCase { 4032, 64, true },
    AdmissionCase { 4033, 64, false },
    AdmissionCase { 4096, 1, false },
    AdmissionCase { 100, 0, true }));

TEST_F (AnalyserTest, WrapsAroundTheEndOfItsStorage)
{
    SineSource sine (64);

    // Move the positions near the end of the 4097-sample storage, so the next blocks wrap.
    for (int i = 0; i < 7; ++i)
    {
        // Each round pushes 512 samples, and analyseAll leaves 448, so the write position moves on
        // by 512. After seven rounds it sits at 3584 of the 4097 slots, and the next block crosses
        // the end.
        analyser->pushBlock (silence (512));
        analyseAll (*analyser);
    }

    for (int i = 0; i < 12; ++i)
    {
        analyser->pushBlock (sine.next (512, 1.0f, 0.0f));
        analyseAll (*analyser);
        // With 448 + 512 = 960 queued, there are (960 − 512)/64 + 1 = 8 frames, which consume 512
        // samples and leave 448 again.
        EXPECT_EQ (analyser->getNumQueued(), 448);
    }

    EXPECT_NEAR (analyser->getSpectrum (64), tiltAt (64), 0.01f * tiltAt (64));
}

TEST_F (AnalyserTest, PrepareEmptiesTheQueue)
{
    fill (4096);
    analyser->pushBlock (silence (64));
    // 4096 + 64 is over the capacity, so the whole block is dropped.
    EXPECT_EQ (analyser->getNumQueued(), 4096) << "a full queue drops blocks";

    analyser->prepare (44100.0);
    EXPECT_EQ (analyser->getNumQueued(), 0);
    EXPECT_FALSE (analyser->analyseNextFrame()) << "the next frame needs 512 new samples";

    analyser->pushBlock (silence (4096));
    EXPECT_EQ (analyser->getNumQueued(), 4096);
}

TEST_F (AnalyserTest, FramesAre512SamplesWithAHopOf64)
{
    fill (511);
    EXPECT_FALSE (analyser->analyseNextFrame());

    analyser->pushBlock (silence (1));
    EXPECT_TRUE (analyser->analyseNextFrame());
    // A frame consumes one hop of 64 samples, which keeps the 448 that overlap the next frame.
    EXPECT_EQ (analyser->getNumQueued(), 448);
    EXPECT_FALSE (analyser->analyseNextFrame());
}

TEST_F (AnalyserTest, AFullQueueGivesFiftySevenFramesBackToBack)
{
    fill (4096);
    // (4096 − 512)/64 + 1 = 57 frames.
    EXPECT_EQ (analyseAll (*analyser), 57);
}

TEST (AnalyserUnprepared, AnalysesNothingBeforeTheFirstPrepare)
{
    auto analyser = std::make_unique<Analyser<float>>();
    SineSource sine (64);
    analyser->pushBlock (sine.next (1024, 1.0f, 1.0f));

    EXPECT_FALSE (analyser->analyseNextFrame());

    for (int bin = 0; bin < analyser->numBins; ++bin)
        ASSERT_EQ (analyser->getSpectrum (bin), 0.0f);

    analyser->prepare (48000.0);
    analyser->pushBlock (sine.next (512, 1.0f, 0.0f));
    // Exactly one frame means that none of the 1024 samples pushed before prepare is still queued.
    EXPECT_EQ (analyseAll (*analyser), 1);
    EXPECT_TRUE (std::isfinite (analyser->getSpectrum (64)));
}

//==============================================================================
struct SineCase
{
    const char* name;
    int bin;
    float left, right;
    int channels;
    // The level before the tilt. Both channels at 1.0 give 2.0 because the analyser adds the
    // channels together.
    float expectedLevel; // before the tilt
};

std::ostream& operator<< (std::ostream& os, const SineCase& c) { return os << c.name; }

class AnalyserSine : public AnalyserTest, public testing::WithParamInterface<SineCase> {};

TEST_P (AnalyserSine, SettlesAtItsAmplitudeTimesTheTilt)
{
    const auto& c = GetParam();
    SineSource sine (c.bin);

    // Four blocks give 1 + 8 + 8 + 8 frames, all of them filled with the continuous sine.
    for (int i = 0; i < 4; ++i)
    {
        analyser->pushBlock (sine.next (512, c.left, c.right, c.channels));
        analyseAll (*analyser);
    }

    // For bin 64, left channel only, the expected level is 1.0 × 0.77 = 0.77, and the result must
    // lie within ±0.00077 of it.
    const auto expected = c.expectedLevel * tiltAt (c.bin);
    EXPECT_NEAR (analyser->getSpectrum (c.bin), expected, 0.001f * expected) << c.name;

    // A Hann window keeps the sine within its bin and the two next to it.
    EXPECT_LT (analyser->getSpectrum (c.bin + 3), 0.002f * expected) << c.name;
    EXPECT_LT (analyser->getSpectrum (c.bin - 3), 0.002f * expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Cases, AnalyserSine, testing::Values (
    SineCase { "bin 64, left only", 64, 1.0f, 0.0f, 2, 1.0f },
    SineCase { "bin 64, both channels: left plus right", 64, 1.0f, 1.0f, 2, 2.0f },
    SineCase { "bin 64, mono", 64, 0.5f, 0.0f, 1, 0.5f },
    SineCase { "bin 16", 16, 1.0f, 0.0f, 2, 1.0f },
    SineCase { "bin 128", 128, 0.25f, 0.0f, 2, 0.25f },
    SineCase { "bin 200", 200, 1.0f, 0.0f, 2, 1.0f }));

TEST_F (AnalyserTest, ConstantInputShowsTwiceItsValueInBinZero)
{
    juce::AudioBuffer<float> block (1, 512);

    for (int i = 0; i < 512; ++i)
        block.setSample (0, i, 0.25f);

    analyser->pushBlock (block);
    analyseAll (*analyser);
    // 2 × 0.25 × 0.02 = 0.01.
    EXPECT_NEAR (analyser->getSpectrum (0), 2.0f * 0.25f * tiltAt (0), 1.0e-5f);
}

//==============================================================================
struct ReleaseCase
{
    double sampleRate;
    // The ratio that a silent bin keeps from one frame to the next.
    float coefficient;
};

std::ostream& operator<< (std::ostream& os, const ReleaseCase& c) { return os << c.sampleRate << " Hz"; }

class AnalyserRelease : public AnalyserTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P (AnalyserRelease, FallsByTheReleaseFactorPerFrameAndRisesAtOnce)
{
    const auto& c = GetParam();
    // Preparing again also empties the queue, so the first push below starts from nothing.
    analyser->prepare (c.sampleRate); // from the 48 kHz of the fixture
    SineSource sine (64);

    analyser->pushBlock (sine.next (512, 1.0f, 0.0f));
    analyseAll (*analyser);
    const auto peak = analyser->getSpectrum (64);

    // After 512 zeros the last frame is all silence; from then on each frame keeps a fixed part.
    analyser->pushBlock (silence (512));
    // The 512 zeros give eight frames, and the last of them holds only zeros, so from then on only
    // the release acts on the bin.
    analyseAll (*analyser);
    auto previous = analyser->getSpectrum (64);
    ASSERT_LT (previous, peak);

    for (int frame = 0; frame < 4; ++frame)
    {
        analyser->pushBlock (silence (64));
        // Each push of 64 samples yields exactly one frame, so each ratio spans a single step.
        ASSERT_EQ (analyseAll (*analyser), 1);
        const auto current = analyser->getSpectrum (64);
        EXPECT_NEAR (current / previous, c.coefficient, 2.0e-6f);
        previous = current;
    }

    analyser->pushBlock (sine.next (512, 1.0f, 0.0f));
    analyseAll (*analyser);
    EXPECT_NEAR (analyser->getSpectrum (64), peak, 0.01f * peak) << "a rise is taken over unsmoothed";
}

// 0.99791952² ≈ 0.99584337, which is the 48 kHz value. With the hop fixed at 64, 96 kHz yields
// twice as many frames per second, so the fall per second stays the same at each rate; 44.1 kHz
// fits this as well.
INSTANTIATE_TEST_SUITE_P (Rates, AnalyserRelease, testing::Values (
    ReleaseCase { 44100.0, 0.99547660f },
    ReleaseCase { 48000.0, 0.99584336f },
    ReleaseCase { 96000.0, 0.99791952f }));

TEST_F (AnalyserTest, PublishesWhatTheDisplayReads)
{
    EXPECT_EQ (analyser->numBins, 256);
    EXPECT_EQ (analyser->inverseFftSize, 1.0f / 512.0f);
    // The rate is published as an atomic float for the display to read.
    EXPECT_EQ (analyser->sampleRate.load(), 48000.0f);
    EXPECT_EQ (analyser->levelRange.start, -96.0f);
    EXPECT_EQ (analyser->levelRange.end, 0.0f);
    EXPECT_EQ (analyser->levelRange.skew, 1.5f);
    EXPECT_EQ (analyser->getThreadName(), "Orvane-Analyser");
    EXPECT_FALSE (analyser->isThreadRunning());
}
} // namespace
