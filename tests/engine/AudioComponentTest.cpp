/*
 * Tests the AudioComponent base class through RecordingComponent, which overrides the stereo
 * process and prepare and records what reaches them. The buffer overload of process sends two
 * channels straight to the stereo path. It sends one channel in pieces that fit the component's
 * scratch channel, with that scratch channel as the right side, and it leaves any other channel
 * count untouched. prepareToPlay stores the rate, the block size and the channel count, and calls
 * the overridable prepare.
 */
#include "AudioComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Records what reaches the overridable operations. */
struct RecordingComponent : orvane::AudioComponent
{
    struct Call
    {
        // The pointers are kept as received, so tests can compare them with the buffer's own
        // channel pointers.
        float* left;
        float* right;
        int numSamples;
    };

    // Overriding this overload hides the base class's other process overloads, and the
    // using-declaration below brings them back for the buffer and mono calls.
    void process (float* left, float* right, int numSamples) override
    {
        calls.push_back ({ left, right, numSamples });
        // Adding 1.0 to the left channel shows afterwards which samples passed through here.
        for (int i = 0; i < numSamples; ++i)
            left[i] += 1.0f;
    }

    void prepare (double rate) override
    {
        preparedWith = rate;
        // Calls through so that the base class's prepare still runs after the rate is recorded.
        AudioComponent::prepare (rate);
    }

    using AudioComponent::process;

    std::vector<Call> calls;
    double preparedWith = 0.0;
};
} // namespace

TEST (AudioComponent, Defaults)
{
    orvane::AudioComponent c;
    EXPECT_TRUE (c.name.isEmpty());
    EXPECT_EQ (c.owner, nullptr);
    EXPECT_EQ (c.numChannels, 2);
    EXPECT_EQ (c.blockSize, 0);
    EXPECT_DOUBLE_EQ (c.sampleRate, 44100.0);
    for (float s : c.scratchBuffer)
        ASSERT_EQ (s, 0.0f);
    // The default processSample ignores its input and returns 0.
    EXPECT_EQ (c.processSample (0.7f), 0.0f);
}

TEST (AudioComponent, MonoProcessWithoutAnOverrideGivesSilence)
{
    orvane::AudioComponent c;
    std::vector<float> data { 0.5f, -1.0f, 3.0f };
    // The default mono process overwrites every sample with zero.
    c.process (data.data(), (int) data.size());
    EXPECT_EQ (data, (std::vector<float> { 0.0f, 0.0f, 0.0f }));

    // The default stereo path leaves both channels as they are.
    std::vector<float> l { 0.25f }, r { -0.25f };
    c.process (l.data(), r.data(), 1);
    EXPECT_EQ (l[0], 0.25f);
    EXPECT_EQ (r[0], -0.25f);
}

TEST (AudioComponent, PrepareToPlayStoresAndCallsTheDerivedPrepare)
{
    RecordingComponent c;
    c.prepareToPlay (48000.0, 512, 2);
    EXPECT_DOUBLE_EQ (c.preparedWith, 48000.0);
    EXPECT_DOUBLE_EQ (c.sampleRate, 48000.0);
    EXPECT_EQ (c.blockSize, 512);
    EXPECT_EQ (c.numChannels, 2);
}

TEST (AudioComponent, StereoBufferGoesToTheStereoPath)
{
    RecordingComponent c;
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    ASSERT_TRUE (buffer.hasBeenCleared());
    c.process (buffer);
    ASSERT_EQ (c.calls.size(), 1u);
    EXPECT_EQ (c.calls[0].left, buffer.getReadPointer (0));
    EXPECT_EQ (c.calls[0].right, buffer.getReadPointer (1));
    EXPECT_EQ (c.calls[0].numSamples, 100);
    // The buffer no longer reports being cleared, which matches the 1.0 now written into the left
    // channel.
    EXPECT_FALSE (buffer.hasBeenCleared());
    EXPECT_EQ (buffer.getSample (0, 99), 1.0f);
}

TEST (AudioComponent, MonoBufferUsesTheScratchChannelInPiecesThatFit)
{
    RecordingComponent c;
    // At most scratchSize samples per call, so 2·scratchSize + 1000 samples need three calls.
    const int length = 2 * orvane::AudioComponent::scratchSize + 1000;
    juce::AudioBuffer<float> buffer (1, length);
    buffer.clear();
    c.process (buffer);

    ASSERT_EQ (c.calls.size(), 3u);
    int covered = 0;
    for (const auto& call : c.calls)
    {
        // The scratch channel serves as the right channel for each piece, and the left pointer
        // steps through the buffer by the samples already covered.
        EXPECT_EQ (call.right, c.scratchBuffer);
        EXPECT_EQ (call.left, buffer.getReadPointer (0) + covered);
        EXPECT_LE (call.numSamples, orvane::AudioComponent::scratchSize);
        covered += call.numSamples;
    }
    EXPECT_EQ (covered, length);
    // The 1.0 in the last sample shows that the final piece reached process.
    EXPECT_EQ (buffer.getSample (0, length - 1), 1.0f);
    EXPECT_FALSE (buffer.hasBeenCleared());
}

TEST (AudioComponent, OtherChannelCountsAreLeftExactlyAsTheyWere)
{
    RecordingComponent c;
    juce::AudioBuffer<float> cleared (3, 64);
    cleared.clear();
    c.process (cleared);
    // A three-channel buffer gets no call, so its cleared flag survives as well.
    EXPECT_TRUE (cleared.hasBeenCleared());

    juce::AudioBuffer<float> filled (3, 64);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            filled.setSample (ch, i, 0.01f * (float) (ch * 64 + i));
    juce::AudioBuffer<float> copy (filled);
    c.process (filled);

    EXPECT_TRUE (c.calls.empty());
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (filled.getSample (ch, i), copy.getSample (ch, i));

    juce::AudioBuffer<float> none (0, 64);
    // A buffer with no channels also reaches process nowhere.
    c.process (none);
    EXPECT_TRUE (c.calls.empty());
}

