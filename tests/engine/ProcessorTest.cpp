/*
 * Exercises OrvaneEqAudioProcessor the way a host drives it: which bus layouts it accepts, how its
 * bypass parameter gates processing, and how it treats odd channel counts, long blocks, a missing
 * sample rate and a state load. Helpers build seeded noise buffers and compare them with memcmp,
 * so any changed bit in any sample fails a check. Fixtures prepare a processor before each test.
 * The analyser tests then push blocks through processBlock and read how many samples the analyser
 * queue holds.
 */
#include "OrvaneEqAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Set = juce::AudioChannelSet;

// Always one output bus, but an input bus only when the input set is enabled, so the "no input"
// case yields a layout with no input buses at all.
juce::AudioProcessor::BusesLayout layout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout l;
    if (! in.isDisabled())
        l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

struct LayoutCase
{
    const char* name;
    Set in, out;
    // What checkBusesLayoutSupported must return for this input and output pair.
    bool accepted;
};

TEST (ProcessorLayouts, OnlyMatchingMonoOrStereo)
{
    const LayoutCase cases[] = {
        { "mono", Set::mono(), Set::mono(), true },
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "no input", Set::disabled(), Set::stereo(), false },
        { "5.1", Set::create5point1(), Set::create5point1(), false },
        { "quad", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    auto p = std::make_unique<OrvaneEqAudioProcessor>(); // the engine's buffers are too big for a stack
    for (const auto& c : cases)
        EXPECT_EQ (p->checkBusesLayoutSupported (layout (c.in, c.out)), c.accepted) << c.name;
}

// nextFloat gives [0, 1), so each sample lies in [-1, 1); the same seed gives the same buffer on
// every run.
juce::AudioBuffer<float> noise (int channels, int samples, int seed)
{
    juce::Random r (seed);
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);
    return b;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Sizes are checked first because the memcmp below reads a's sample count from both buffers.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

class Processor : public testing::Test
{
protected:
    OrvaneEqAudioProcessor processor;
    juce::MidiBuffer midi;

    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    orvane::RynAudioParameter& bypass() { return *processor.pluginState.findParameter ("bypass"); }
};

TEST_F (Processor, BypassIsTheLastParameter)
{
    const auto& params = processor.getParameters();
    ASSERT_FALSE (params.isEmpty());
    auto* last = params.getLast();
    EXPECT_EQ (last->getName (100), "Bypass");
    EXPECT_EQ (last, &bypass());
    EXPECT_EQ (last->getText (0.0f, 100), "Off");
    // "dummy" is found in pluginState yet has index -1: it exists but is not one of the host's
    // parameters.
    EXPECT_EQ (processor.pluginState.findParameter ("dummy")->getParameterIndex(), -1);
}

TEST_F (Processor, NamesItsOwnBypassToTheHost)
{
    EXPECT_EQ (processor.getBypassParameter(), &bypass());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST (ProcessorInLv2, LeavesTheHostsBypassAndProgramsToTheWrapper)
{
    // The LV2 wrapper would drive a named bypass from its "enabled" port on every block, and lists
    // every program as a preset that selects it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    OrvaneEqAudioProcessor lv2;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (lv2.getBypassParameter(), nullptr);
    EXPECT_EQ (lv2.getNumPrograms(), 0);
    EXPECT_EQ (lv2.getParameters().getLast()->getName (100), "Bypass");
}

TEST_F (Processor, OnlyExactlyZeroProcesses)
{
    // Only 0.0 exactly enables processing. A tiny 1e-7 and NaN are both expected to count as
    // bypassed.
    const std::pair<float, bool> cases[] = { { 1.0f, false }, { 0.5f, false }, { 0.0f, true },
                                             { 1.0e-7f, false }, { std::nanf (""), false } };
    for (const auto& [value, enabled] : cases)
    {
        bypass().setValue (value);
        EXPECT_EQ (processor.isProcessingEnabled(), enabled) << value;
    }
}

TEST_F (Processor, BypassLeavesAudioBitIdentical)
{
    bypass().setValue (1.0f);
    auto buffer = noise (2, 512, 1);
    const auto original = buffer;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (identical (buffer, original));
}

TEST_F (Processor, ChannelCountsOtherThanOneOrTwoPassUntouched)
{
    for (int channels : { 0, 3, 6 })
    {
        auto buffer = noise (channels, 256, channels);
        const auto original = buffer;
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (identical (buffer, original)) << channels;
    }
}

TEST_F (Processor, MonoBlocksOfAnyLengthStayInsideTheScratch)
{
    // Lengths on both sides of 10000 and far past it; each block must come back with its length
    // unchanged.
    for (int n : { 1, 9999, 10000, 10001, 25000 })
    {
        auto buffer = noise (1, n, n);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getNumSamples(), n);
    }
}

TEST_F (Processor, WithoutASampleRateAudioIsLeftAlone)
{
    // Never prepared, so it has no sample rate, and processBlock must leave the audio as it was.
    auto unprepared = std::make_unique<OrvaneEqAudioProcessor>();
    auto buffer = noise (2, 64, 9);
    const auto original = buffer;
    unprepared->processBlock (buffer, midi);
    EXPECT_TRUE (identical (buffer, original));
}

TEST_F (Processor, StateLoadSuspendsAndResumes)
{
    processor.aboutToLoadState();
    EXPECT_TRUE (processor.isSuspended());
    // A pause and resume pair inside the load must not end the suspension; only stateLoadFinished
    // does.
    processor.pauseProcessing(); // e.g. a structural change inside the load
    processor.resumeProcessing();
    EXPECT_TRUE (processor.isSuspended());
    processor.stateLoadFinished();
    EXPECT_FALSE (processor.isSuspended());
}

TEST (ProcessorFactory, BuildsRepeatableInstances)
{
    for (int i = 0; i < 3; ++i)
    {
        // Each instance is destroyed at the end of its iteration, before the next is built, so the
        // three runs check that construction repeats cleanly.
        std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName(), "Orvane Dynamic EQ");
        EXPECT_TRUE (p->hasEditor());
        EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p->isMidiEffect());
        EXPECT_EQ (p->getBusCount (true), 1);
        EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p->getMainBusNumInputChannels(), 2);
    }
}
} // namespace

namespace
{
class ProcessorAnalyserFeed : public testing::Test
{
protected:
    std::unique_ptr<OrvaneEqAudioProcessor> processor = std::make_unique<OrvaneEqAudioProcessor>();
    juce::MidiBuffer midi;

    void SetUp() override
    {
        // The queue checks below expect the analyser queue to hold exactly one block of this
        // 4096-sample size.
        processor->setRateAndBufferSizeDetails (48000.0, 4096);
        processor->prepareToPlay (48000.0, 4096);
    }

    void push (int channels, int samples)
    {
        // The sample count doubles as the noise seed.
        auto buffer = noise (channels, samples, samples);
        processor->processBlock (buffer, midi);
    }
};

TEST_F (ProcessorAnalyserFeed, TakesWholeBlocksOrNothing)
{
    // Traced: 4097 samples exceed the queue and queue nothing, 4096 fill it to 4096, and 1 more is
    // dropped whole, leaving 4096.
    push (2, 4097);
    EXPECT_EQ (processor->analyser.getNumQueued(), 0) << "longer than the queue: never fed";
    push (2, 4096);
    EXPECT_EQ (processor->analyser.getNumQueued(), 4096);
    push (2, 1);
    EXPECT_EQ (processor->analyser.getNumQueued(), 4096) << "a full queue drops blocks";

    // Preparing again empties the queue, after which a mono block of 100 samples queues exactly
    // 100.
    processor->prepareToPlay (48000.0, 4096);
    EXPECT_EQ (processor->analyser.getNumQueued(), 0) << "preparing starts from an empty queue";
    push (1, 100);
    EXPECT_EQ (processor->analyser.getNumQueued(), 100);
}

TEST_F (ProcessorAnalyserFeed, BypassFeedsNothing)
{
    // While bypassed, a 512-sample block queues nothing; after bypass returns to 0.0, the same
    // block queues all 512.
    processor->pluginState.findParameter ("bypass")->setValue (1.0f);
    push (2, 512);
    EXPECT_EQ (processor->analyser.getNumQueued(), 0);
    processor->pluginState.findParameter ("bypass")->setValue (0.0f);
    push (2, 512);
    EXPECT_EQ (processor->analyser.getNumQueued(), 512);
}

TEST_F (ProcessorAnalyserFeed, OddChannelCountsFeedNothing)
{
    // Three channels pass through untouched and queue nothing, just as in the channel-count test
    // above.
    push (3, 256);
    EXPECT_EQ (processor->analyser.getNumQueued(), 0);
}
} // namespace
