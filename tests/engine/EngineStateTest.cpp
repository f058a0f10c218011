/*
 * Checks that saving a processor's state and loading it elsewhere gives every parameter back
 * exactly and the same output, whatever the instance ran before. The helpers build an instance
 * prepared at 44.1 kHz with 256-sample blocks, set random parameters, render pink noise and
 * capture the state chunk. The tests chain them: randomise, save, load into one or more instances,
 * then compare parameter values or rendered audio for exact equality.
 */
#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr double stateRate = 44100.0;

std::unique_ptr<OrvaneEqAudioProcessor> makePrepared()
{
    auto p = std::make_unique<OrvaneEqAudioProcessor>();
    // The rate and block size are set before prepareToPlay, so the processor reads the same values
    // a host would give it.
    p->setRateAndBufferSizeDetails (stateRate, 256);
    p->prepareToPlay (stateRate, 256);
    return p;
}

/** Every parameter at a random value, so that each kind of band and setting is exercised. */
void randomise (OrvaneEqAudioProcessor& p, int seed)
{
    // A fixed seed makes each test's random values the same on every run.
    juce::Random r (seed);
    for (auto* param : p.pluginState.getParameters())
        if (param->getParameterID() != "bypass")
            param->setValue (r.nextFloat());

    // A few bands in use for certain, one of them dynamic and one a cut.
    auto set = [&] (const juce::String& id, float v) { p.pluginState.findParameter (id)->setValue (v); };
    // Parameter values here are normalised to 0..1, so the filter types are given as fractions of
    // their range.
    set ("EQ-used1", 1.0f);
    set ("EQ-enabled1", 1.0f);
    set ("EQ-filterType1", 3.0f / 24.0f);
    set ("EQ-thresh1", 0.4f);
    set ("EQ-used2", 1.0f);
    set ("EQ-enabled2", 1.0f);
    set ("EQ-filterType2", 1.0f / 24.0f);
}

std::vector<float> render (OrvaneEqAudioProcessor& p, int seed)
{
    // 120 blocks of 256 samples give 30720 samples per channel, about 0.7 s at 44.1 kHz.
    constexpr int block = 256, blocks = 120;
    const auto left = orvane::test::pinkNoise (block * blocks, seed);
    const auto right = orvane::test::pinkNoise (block * blocks, seed + 1);
    std::vector<float> out;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.copyFrom (0, 0, left.data() + b * block, block);
        buffer.copyFrom (1, 0, right.data() + b * block, block);
        // Holding the callback lock and clearing the buffer while suspended follows what a host
        // does around processBlock.
        const juce::ScopedLock sl (p.getCallbackLock());
        if (p.isSuspended())
            buffer.clear();
        else
            p.processBlock (buffer, midi);
        // Each block is appended left then right, so two renders compare equal only if every
        // sample of both channels matches.
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }
    return out;
}

juce::MemoryBlock stateOf (OrvaneEqAudioProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

TEST (EngineState, RestoresEveryValueBitForBitAndTheSameSound)
{
    auto original = makePrepared();
    randomise (*original, 3);
    const auto chunk = stateOf (*original);

    auto restored = makePrepared();
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto& a = original->getParameters();
    const auto& b = restored->getParameters();
    // Checking the count first means the index-by-index loop compares lists of the same length.
    ASSERT_EQ (a.size(), 162);
    ASSERT_EQ (b.size(), 162);
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ (a[i]->getValue(), b[i]->getValue()) << a[i]->getName (100);

    // The original is brought to rest the way a restore does, so both start alike.
    original->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Both renders use seed 9, so any difference comes from the processors' state and not the
    // input.
    EXPECT_EQ (render (*original, 9), render (*restored, 9));
}

TEST (EngineState, WhatRanBeforeLeavesNoTrace)
{
    // Four prior states (seeds 200 to 203) each get their own case.
    for (int before = 0; before < 4; ++before)
    {
        SCOPED_TRACE (before);
        auto source = makePrepared();
        randomise (*source, 100);
        const auto chunk = stateOf (*source);

        // One instance has run another state for a while, dynamic bands and crossfades included.
        auto used = makePrepared();
        randomise (*used, 200 + before);
        // The rendered audio is discarded; only the filter and detector state it leaves behind
        // matters.
        render (*used, 5);
        used->setStateInformation (chunk.getData(), (int) chunk.getSize());

        auto fresh = makePrepared();
        fresh->setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ (render (*used, 7), render (*fresh, 7));
    }
}

TEST (EngineState, AStateLoadLeavesProcessingRunning)
{
    auto p = makePrepared();
    randomise (*p, 1); // band-type changes suspend and resume inside the load
    const auto chunk = stateOf (*p);
    p->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FALSE (p->isSuspended());
    // A depth of zero shows each suspend during the load was matched by a resume.
    EXPECT_EQ (p->getSuspensionDepth(), 0);
}
} // namespace
