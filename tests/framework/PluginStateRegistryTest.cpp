/*
 * Tests PluginState's registry through a TestProcessor. Added parameters become the processor's
 * host parameters in registration order. Lookups by ID are exact, and a miss falls back to a
 * shared dummy parameter and reports an assertion. Callbacks and listeners attached by ID are
 * called once straight away. The file also checks construction defaults, the processor base's
 * fixed answers to the host, and its nested suspension count. ScopedAssertionCounter counts the
 * assertions raised while it lives, and expected (n) gives the count to compare against.
 */
#include "OnOffParameter.h"
#include "PluginState.h"
#include "ScopedAssertionCounter.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace plugin_state_registry_test
{
using namespace orvane;

namespace
{
class Registry : public testing::Test
{
protected:
    TestProcessor processor;
    PluginState& state = processor.pluginState;

    // The range is 0 to 1, so the real default equals its normalised value, which the callback
    // checks below rely on.
    RynAudioParameter* add (const juce::String& id, float def = 0.0f)
    {
        auto* p = new RynAudioParameter (id, id + " name", def, 0.0f, 1.0f, 0.0f, 1.0f);
        state.addParameter (p);
        return p;
    }
};

TEST_F (Registry, HostIndexIsRegistrationOrder)
{
    auto* a = add ("a");
    auto* b = add ("b");
    auto* c = add ("c");
    const auto& hostList = processor.getParameters();
    ASSERT_EQ (hostList.size(), 3);
    EXPECT_EQ (hostList[0], a);
    EXPECT_EQ (hostList[1], b);
    EXPECT_EQ (hostList[2], c);
    EXPECT_EQ (c->getParameterIndex(), 2);
    EXPECT_EQ (state.getParameters().indexOf (b), 1);
    // The dummy is not in the host list, so its index is -1.
    EXPECT_EQ (state.getDummyParameter().getParameterIndex(), -1);
}

TEST_F (Registry, LookupIsExactAndFallsBackToDummy)
{
    auto* gain = add ("EQ-gain1");
    EXPECT_EQ (state.findParameter ("EQ-gain1"), gain);

    // A case change, a trailing space, a prefix and the empty ID all miss, because matching
    // neither folds case nor trims.
    for (const auto* miss : { "", "eq-gain1", "EQ-gain1 ", "EQ-gain" })
    {
        orvane::test::ScopedAssertionCounter assertions;
        auto* found = state.findParameter (miss);
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->getParameterID(), "dummy") << "'" << miss << "'";
        EXPECT_EQ (found->getName (100), "dum");
        EXPECT_EQ (assertions.count(), orvane::test::ScopedAssertionCounter::expected (1)) << "a miss is reported";
    }
}

TEST_F (Registry, DuplicateIdsReachOnlyTheFirst)
{
    // Where assertions are on, JUCE reports the duplicate twice: as a duplicate, and as an ID whose
    // first characters (all AAX keeps) are not unique.
    orvane::test::ScopedAssertionCounter assertions;
    auto* first = add ("dup");
    auto* second = add ("dup");
    EXPECT_EQ (assertions.count(), orvane::test::ScopedAssertionCounter::expected (2));
    // Both copies reach the host list, but findParameter returns the one registered first.
    EXPECT_EQ (processor.getParameters().size(), 2);
    EXPECT_EQ (state.findParameter ("dup"), first);
    EXPECT_NE (state.findParameter ("dup"), second);
}

TEST_F (Registry, CallbackRunsOnceAtAttachThenOnChange)
{
    add ("x", 0.25f);
    std::vector<float> seen;
    // Called at once with the current value 0.25, then again on each setValue.
    state.addParameterCallback ("x", [&] (float v) { seen.push_back (v); });
    EXPECT_EQ (seen, (std::vector<float> { 0.25f }));

    state.findParameter ("x")->setValue (0.75f);
    EXPECT_EQ (seen, (std::vector<float> { 0.25f, 0.75f }));
}

TEST_F (Registry, CallbackOnUnknownIdLandsOnTheFallback)
{
    std::vector<float> seen;
    orvane::test::ScopedAssertionCounter assertions;
    // The miss attaches the callback to the dummy. It is called once with the dummy's 0 and never
    // by other parameters' changes.
    state.addParameterCallback ("nowhere", [&] (float v) { seen.push_back (v); });
    EXPECT_EQ (assertions.count(), orvane::test::ScopedAssertionCounter::expected (1)) << "the miss is reported";
    EXPECT_EQ (seen, (std::vector<float> { 0.0f }));
    add ("other")->setValue (1.0f);
    EXPECT_EQ (seen.size(), 1u);
}

TEST_F (Registry, RegistrationClearsTheGestureSwitches)
{
    auto* p = new OnOffParameter ("s", "S", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    p->noGesture = true;
    p->notRegistered = true;
    // addParameter resets both switches, whatever they were set to before.
    state.addParameter (p);
    EXPECT_FALSE (p->noGesture.load());
    EXPECT_FALSE (p->notRegistered.load());
}

TEST_F (Registry, ConstructionDefaults)
{
    EXPECT_EQ (state.presetName, "Orvane");
    EXPECT_EQ (state.bank, "Factory");
    EXPECT_EQ (state.presetVersion, 1);
    EXPECT_EQ ((double) state.properties["uiRatio"], 1.0);
    ASSERT_NE (state.lookAndFeel, nullptr);
    EXPECT_EQ (state.makerFolder.getFileName(), "Orvane Audio");
    EXPECT_EQ (state.tempo.getTempo(), 120.0);
    EXPECT_EQ (processor.editorWidth.load(), 0);
}

TEST_F (Registry, ParameterListenersByIdGetAnImmediateCall)
{
    add ("x");
    struct L : RynAudioParameter::Listener
    {
        int calls = 0;
        void parameterValueChanged (RynAudioParameter*) override { ++calls; }
    } l;
    // Like addListener, this calls the listener at once.
    state.addParameterListener ("x", &l);
    EXPECT_EQ (l.calls, 1);
    state.removeParameterListener ("x", &l);
    state.removeParameterListener ("x", &l); // not there any more: ignored
}

TEST (ProcessorBase, FixedAnswersToTheHost)
{
    TestProcessor p;
    EXPECT_EQ (p.getName(), "Orvane Dynamic EQ");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // getProgramName returns the preset name for any index; setCurrentProgram and
    // changeProgramName leave that name unchanged.
    p.pluginState.presetName = "Warm";
    EXPECT_EQ (p.getProgramName (7), "Warm");
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Other");
    EXPECT_EQ (p.getProgramName (0), "Warm");
    // Channel names are 1-based numbers, and each channel asked about counts as part of a stereo
    // pair.
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (5));
    EXPECT_TRUE (p.isOutputChannelStereoPair (0));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    // Stored values pass through upgradeParameterValue unchanged.
    EXPECT_EQ (p.upgradeParameterValue ("x", 0, 0.3f), 0.3f);
}

TEST (ProcessorBase, SuspensionsNest)
{
    TestProcessor p;
    // Pauses are counted, and the processor stays suspended until an equal number of resumes has
    // been made.
    p.pauseProcessing();
    p.pauseProcessing();
    EXPECT_TRUE (p.isSuspended());
    p.resumeProcessing();
    EXPECT_TRUE (p.isSuspended()) << "an inner resume must not end the outer suspension";
    p.resumeProcessing();
    EXPECT_FALSE (p.isSuspended());
    // With the count at zero, an extra resume is dropped, so the next pause still suspends.
    p.resumeProcessing(); // unmatched: ignored
    p.pauseProcessing();
    EXPECT_TRUE (p.isSuspended());
    p.resumeProcessing();
}

TEST (ProcessorBase, StateListenersBracketALoadWithASuspension)
{
    TestProcessor p;
    // Loading a state suspends processing until stateLoadFinished lifts the suspension.
    p.aboutToLoadState();
    EXPECT_TRUE (p.isSuspended());
    p.stateLoadFinished();
    EXPECT_FALSE (p.isSuspended());
}
} // namespace
} // namespace plugin_state_registry_test
