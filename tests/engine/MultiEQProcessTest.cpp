/*
 * Measures the audio the processor produces. The Engine fixture prepares a processor at 48 kHz
 * with 512-sample blocks. useBand switches a band on through its parameters, and measureGainDb
 * plays a sine through processBlock and compares output and input RMS over the final quarter.
 * Tests check static filter shapes against expected dB, two peaks adding up, pass-through that is
 * identical to the bit, bypass, the dynamic curve, recovery from non-finite input, independence
 * from block length, and the display filters refreshed on the message thread.
 */
#include "MultiEQ.h"
#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace multi_eq_process_test
{
using namespace orvane::test;

namespace
{
constexpr double processRate = 48000.0;

class Engine : public testing::Test
{
protected:
    std::unique_ptr<OrvaneEqAudioProcessor> processor = std::make_unique<OrvaneEqAudioProcessor>();
    MultiEQ& eq = processor->multiEQ;
    juce::MidiBuffer midi;

    void SetUp() override
    {
        // The rate and block size are recorded first, then prepareToPlay gets the same pair.
        processor->setRateAndBufferSizeDetails (processRate, 512);
        processor->prepareToPlay (processRate, 512);
    }

    void set (const juce::String& id, float normalised) { processor->pluginState.findParameter (id)->setValue (normalised); }

    /** Normalised frequency value for a frequency in Hz (the inverse of the engine's mapping). */
    static float frequencyValue (double hz)
    {
        // For 1000 Hz, real = log(66.67) / log(2333.3) ≈ 0.5415, and the value is (0.5415 − 0.036)
        // / 0.892 ≈ 0.567.
        const double real = (std::log10 (hz) - std::log10 (15.0)) / (std::log10 (35000.0) - std::log10 (15.0));
        return (float) ((real - 0.036) / 0.892);
    }

    /** Gain parameter value for dB in the default ±18 dB range. */
    static float gainValue (double db) { return (float) ((db + 18.0) / 36.0); }

    void useBand (int band, const juce::String& type, double hz, double gainDb)
    {
        const auto n = juce::String (band);
        // Items are one-based, and Peak is item 3. A type not in the list gets item 0.
        const int item = juce::StringArray { "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }.indexOf (type) + 1;
        set ("EQ-filterType" + n, (float) item / 24.0f);
        set ("EQ-freq" + n, frequencyValue (hz));
        set ("EQ-gain" + n, gainValue (gainDb));
        // The band takes effect only once it is marked in use.
        set ("EQ-used" + n, 1.0f);
    }

    /** Runs a stereo sine through the processor in blocks and returns the steady-state gain in dB. */
    double measureGainDb (double hz, float amplitude = 0.25f, int blockSize = 512, double seconds = 1.0)
    {
        // One second at 48 kHz is 48000 samples.
        const int total = (int) (processRate * seconds);
        auto input = sine (hz, processRate, total, amplitude);
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> out ((size_t) total);
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = juce::jmin (blockSize, total - start);
            // The last block can be shorter. avoidReallocating keeps the buffer's storage across
            // resizes.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data() + start, n);
            processor->processBlock (buffer, midi);
            // Only the left channel is kept, and both channels carry the same input.
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + start);
        }
        // Only the final quarter is compared, leaving the filter's start-up transient out; for one
        // second that is 12000 samples.
        const int tail = total / 4;
        return decibels (rms (out.data() + total - tail, tail) / rms (input.data() + total - tail, tail));
    }
};

/** A digital Butterworth's gain: the analogue one at the frequency the bilinear transform maps to. */
double butterworthDb (int order, double cutoff, double f, bool highPass)
{
    // Both frequencies are warped by tan(π f / fs), as the bilinear transform does.
    const double ratio = std::tan (juce::MathConstants<double>::pi * cutoff / processRate) / std::tan (juce::MathConstants<double>::pi * f / processRate);
    const double x = highPass ? ratio : 1.0 / ratio;
    // For a high-pass of order 4 at 1 kHz, a probe at 250 Hz gives x ≈ 4.005 and x^8 ≈ 66200,
    // which is about −48.2 dB. At the cutoff x = 1, which gives −3.01 dB.
    return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * order));
}

TEST_F (Engine, StaticBandsMeasuredWithSines)
{
    struct Case
    {
        const char* type;
        double bandHz, gainDb, probeHz, expectedDb, tolerance;
    };
    const Case cases[] = {
        { "Peak", 1000, 6, 1000, 6, 0.05 },
        { "Peak", 1000, -12, 1000, -12, 0.05 },
        { "Peak", 1000, 6, 100, 0, 0.2 },
        { "Low Shelf", 200, 9, 30, 9, 0.1 },
        { "High Shelf", 2000, -6, 15000, -6, 0.1 },
        // The default "24dB" is a fourth-order Butterworth: -3 dB at the cutoff, 24 dB per octave.
        { "Low Cut", 1000, 0, 1000, -3.01, 0.05 },
        { "Low Cut", 1000, 0, 250, butterworthDb (4, 1000, 250, true), 0.05 },
        { "Low Cut", 1000, 0, 125, butterworthDb (4, 1000, 125, true), 0.05 },
        { "High Cut", 1000, 0, 1000, -3.01, 0.05 },
        { "High Cut", 1000, 0, 4000, butterworthDb (4, 1000, 4000, false), 0.05 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " at " + juce::String (c.probeHz));
        // Each case gets a new processor, so bands set by earlier cases do not add to this one.
        processor = std::make_unique<OrvaneEqAudioProcessor>();
        SetUp();
        useBand (1, c.type, c.bandHz, c.gainDb);
        EXPECT_NEAR (measureGainDb (c.probeHz), c.expectedDb, c.tolerance);
    }
}

TEST_F (Engine, TwoPeaksAtOneFrequencyAddUpInSoundAndInTheDrawnResponse)
{
    useBand (1, "Peak", 1000, 6);
    useBand (2, "Peak", 1000, 6);
    EXPECT_NEAR (measureGainDb (1000), 12.0, 0.05);

    std::vector<float> response (500);
    eq.getMagnitudeResponse (response.data(), 500);
    // The point nearest 1 kHz on the 15 Hz .. 35 kHz log axis.
    const double position = std::log (1000.0 / 15.0) / std::log (35000.0 / 15.0) * 499.0;
    const auto k = (size_t) std::lround (position);
    EXPECT_NEAR (response[k], 12.0f, 0.3f);
    // Point 0 is 15 Hz, well away from both peaks.
    EXPECT_NEAR (response[0], 0.0f, 0.05f);
}

TEST_F (Engine, BandsNotInUseOrNotEnabledLeaveAudioBitIdentical)
{
    useBand (1, "Peak", 1000, 6);
    // Band 1 is in use but disabled, and band 2 has a gain and threshold but is not in use.
    set ("EQ-enabled1", 0.0f);
    set ("EQ-thresh2", 0.3f); // dynamic but not in use
    set ("EQ-gain2", 1.0f);

    auto noiseIn = pinkNoise (4096, 3);
    juce::AudioBuffer<float> buffer (2, 4096);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, noiseIn.data(), 4096);
    processor->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), noiseIn.data(), sizeof (float) * 4096), 0);
}

TEST_F (Engine, BypassLeavesAnActiveBandUnheard)
{
    useBand (1, "Peak", 1000, 12);
    set ("bypass", 1.0f);
    // A tolerance of 1e-9 dB means the output equals the input.
    EXPECT_NEAR (measureGainDb (1000, 0.25f, 512, 0.2), 0.0, 1.0e-9);
    set ("bypass", 0.0f);
    EXPECT_NEAR (measureGainDb (1000), 12.0, 0.05);
}

struct DynamicCase
{
    double thresholdDb, ratio, levelDb, expectedReductionDb, tolerance;
};

// Worked cases: −20 + (−8 + 20)/4 = −17, which is 9 dB below −8; and −30 + 22/8 = −27.25, which is
// 19.25 dB below −8. A ratio of 1 leaves the level as it is.
TEST_F (Engine, DynamicBandReducesAndExpandsByTheStaticCurve)
{
    // Above the threshold the curve gives T + (L - T) / ratio; the band moves its gain by the
    // difference. A sine's level swings within each cycle, so the figure is met within a tolerance.
    const DynamicCase cases[] = {
        { -20, 4, -8, -9.0, 1.2 },
        { -30, 8, -8, -19.25, 1.5 },
        { -20, 1, -8, 0.0, 0.05 },
        { -6, 4, -20, 0.0, 0.05 }, // below the threshold: no reduction
    };

    for (bool expand : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.thresholdDb) + " dB, ratio " + juce::String (c.ratio) + (expand ? ", expand" : ""));
            processor = std::make_unique<OrvaneEqAudioProcessor>();
            SetUp();
            useBand (1, "Peak", 1000, 0);
            // The threshold value is 1 + dB/60, so −20 dB gives ≈ 0.667.
            set ("EQ-thresh1", (float) (1.0 + c.thresholdDb / 60.0));
            // The ratio value is (r − 1)/7, so a ratio of 4 gives ≈ 0.429.
            set ("EQ-ratio1", (float) ((c.ratio - 1.0) / 7.0));
            set ("EQ-Dynamic1", expand ? 1.0f : 0.0f);
            const auto amplitude = (float) juce::Decibels::decibelsToGain (c.levelDb);
            const auto gain = measureGainDb (1000, amplitude, 512, 2.0);
            // In expand mode the same amount is expected with the opposite sign.
            EXPECT_NEAR (gain, expand ? -c.expectedReductionDb : c.expectedReductionDb, c.tolerance);
        }
}

TEST_F (Engine, LeavingTheDynamicModeReturnsToTheStaticGain)
{
    useBand (1, "Peak", 1000, 6);
    // −30 dB threshold at ratio 8. A 0.5 sine lies about 6 dB below full scale, well above the
    // threshold, so the 6 dB boost is pulled down.
    set ("EQ-thresh1", 0.5f);
    set ("EQ-ratio1", 1.0f);
    EXPECT_LT (measureGainDb (1000, 0.5f, 512, 0.5), 3.0);
    // A threshold of 0 dB makes the band static again, so the full +6 dB returns.
    set ("EQ-thresh1", 1.0f);
    EXPECT_NEAR (measureGainDb (1000, 0.5f, 512, 0.5), 6.0, 0.05);
}

TEST_F (Engine, NonFiniteInputBecomesSilenceAndTheBandRecovers)
{
    useBand (1, "Peak", 1000, 6);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // NaN goes into the left channel at sample 3, and infinity into the right at sample 5.
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 5, std::numeric_limits<float>::infinity());
    processor->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    // After the bad block, the band still gives its +6 dB.
    EXPECT_NEAR (measureGainDb (1000), 6.0, 0.05);
}

//==============================================================================
/** Every kind of band at once: cut, static, dynamic, expand. */
void configureBusyEngine (OrvaneEqAudioProcessor& p)
{
    auto set = [&] (const juce::String& id, float v) { p.pluginState.findParameter (id)->setValue (v); };
    // Types are item/24: 1 Low Cut, 3 Peak, 4 Low Shelf, 5 High Shelf, 2 High Cut. A threshold of
    // 1.0 keeps a band static, lower values make it dynamic, and the fourth band expands.
    const struct { int type; float freq, gain, thresh, ratio, expand; } bands[] = {
        { 1, 0.10f, 0.5f, 1.0f, 0.5f, 0 }, { 3, 0.40f, 0.8f, 0.6f, 0.5f, 0 }, { 4, 0.30f, 0.3f, 0.7f, 1.0f, 0 },
        { 5, 0.70f, 0.6f, 0.5f, 0.3f, 1 }, { 3, 0.55f, 0.2f, 1.0f, 0.5f, 0 }, { 2, 0.90f, 0.5f, 1.0f, 0.5f, 0 },
    };
    int n = 1;
    for (const auto& b : bands)
    {
        const juce::String s (n++);
        set ("EQ-filterType" + s, (float) b.type / 24.0f);
        set ("EQ-freq" + s, b.freq);
        set ("EQ-gain" + s, b.gain);
        set ("EQ-thresh" + s, b.thresh);
        set ("EQ-ratio" + s, b.ratio);
        set ("EQ-Dynamic" + s, b.expand);
        set ("EQ-used" + s, 1.0f);
    }
}

std::vector<float> runInBlocks (OrvaneEqAudioProcessor& p, const std::vector<float>& left, const std::vector<float>& right,
                                int channels, int blockSize)
{
    juce::MidiBuffer midi;
    const int total = (int) left.size();
    // The output is laid out channel by channel: channel c starts at c × total.
    std::vector<float> out ((size_t) total * (size_t) channels);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> buffer (channels, n);
        buffer.copyFrom (0, 0, left.data() + start, n);
        if (channels > 1)
            buffer.copyFrom (1, 0, right.data() + start, n);
        p.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out.begin() + c * total + start);
    }
    return out;
}

TEST (EngineBlockLengths, AnyLengthSoundsLikeSmallBlocks)
{
    const std::pair<int, int> cases[] = { { 2, 1 }, { 2, 4096 }, { 2, 8097 }, { 2, 16385 }, { 1, 10001 }, { 1, 25000 } };
    const int total = 40000;
    const auto left = pinkNoise (total, 11);
    const auto right = pinkNoise (total, 12);

    for (const auto& [channels, blockSize] : cases)
    {
        SCOPED_TRACE (juce::String (channels) + " channels, blocks of " + juce::String (blockSize));
        auto make = [&]
        {
            auto p = std::make_unique<OrvaneEqAudioProcessor>();
            // Both processors are prepared with the case's block size; only the size of each
            // processBlock call differs.
            p->setRateAndBufferSizeDetails (processRate, blockSize);
            p->prepareToPlay (processRate, blockSize);
            configureBusyEngine (*p);
            return p;
        };
        auto big = make();
        auto small = make();
        const auto a = runInBlocks (*big, left, right, channels, blockSize);
        const auto b = runInBlocks (*small, left, right, channels, 64);
        ASSERT_EQ (a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (a[i], b[i]) << "sample " << i;
    }
}

} // namespace

namespace
{
TEST (EngineDisplayFilters, FollowTheSettingsAndTheSampleRateOnTheMessageThread)
{
    auto p = std::make_unique<OrvaneEqAudioProcessor>();
    // Prepared at 96 kHz without setRateAndBufferSizeDetails. The display filters must still take
    // 96 kHz.
    p->prepareToPlay (96000.0, 256);
    auto& eq = p->multiEQ;
    p->pluginState.findParameter ("EQ-gain3")->setValue (1.0f);
    p->pluginState.findParameter ("EQ-thresh3")->setValue (0.5f);
    // Band 3 becomes a Low Shelf (item 4), with +18 dB gain and a −30 dB threshold.
    p->pluginState.findParameter ("EQ-filterType3")->setValue (4.0f / 24.0f);

    // Copies the band settings and the current rate into the display and threshold filters, which
    // are then read directly.
    eq.refreshDisplayFilters();
    EXPECT_EQ (eq.displayFilters[2].sampleRate, 96000.0);
    EXPECT_EQ (eq.thresholdFilters[2].sampleRate, 96000.0);
    EXPECT_EQ (eq.displayFilters[2].type, EQBandFilter::lowShelf);
    EXPECT_FLOAT_EQ ((float) eq.displayFilters[2].gainDb, 18.0f);
    EXPECT_FLOAT_EQ ((float) eq.thresholdFilters[2].gainDb, -30.0f);
}
} // namespace
} // namespace multi_eq_process_test
