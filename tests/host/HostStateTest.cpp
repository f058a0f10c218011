#include "HostTest.h"
#include "PluginStateReader.h"
#include "Signals.h"

namespace host_state_test
{
namespace
{
using namespace orvane::host;
using P = ParameterTable;

/** The state under test: a 12 dB gain range; band 1 a static peak; band 4 a dynamic peak; band 7 a
    48 dB low cut; band 12 a dynamic high shelf that expands; band 15 a 96 dB high cut; band 16 in use
    but switched off. */
const Settings savedSettings {
    { P::gainRange, P::gainRangeItem (3) },
    { P::indexOf (1, P::inUse), 1.0f }, { P::indexOf (1, P::freq), P::frequencyValueFor (1000.0) },
    { P::indexOf (1, P::gain), 0.8f }, { P::indexOf (1, P::q), 0.3f },
    { P::indexOf (4, P::inUse), 1.0f }, { P::indexOf (4, P::freq), P::frequencyValueFor (250.0) },
    { P::indexOf (4, P::gain), 0.6f }, { P::indexOf (4, P::threshold), 0.4f }, { P::indexOf (4, P::ratio), 0.6f },
    { P::indexOf (4, P::q), 0.25f },
    { P::indexOf (7, P::inUse), 1.0f }, { P::indexOf (7, P::type), P::typeItem (P::lowCut) },
    { P::indexOf (7, P::steepness), P::steepnessItem (4) }, { P::indexOf (7, P::freq), P::frequencyValueFor (80.0) },
    { P::indexOf (12, P::inUse), 1.0f }, { P::indexOf (12, P::type), P::typeItem (P::highShelf) },
    { P::indexOf (12, P::freq), P::frequencyValueFor (6000.0) }, { P::indexOf (12, P::gain), 0.35f },
    { P::indexOf (12, P::threshold), 0.5f }, { P::indexOf (12, P::ratio), 0.3f }, { P::indexOf (12, P::expand), 1.0f },
    { P::indexOf (15, P::inUse), 1.0f }, { P::indexOf (15, P::type), P::typeItem (P::highCut) },
    { P::indexOf (15, P::steepness), P::steepnessItem (8) }, { P::indexOf (15, P::freq), P::frequencyValueFor (9000.0) },
    { P::indexOf (16, P::inUse), 1.0f }, { P::indexOf (16, P::enabled), 0.0f }, { P::indexOf (16, P::gain), 1.0f },
};

/** What an instance held before the state under test arrives, set up to leave traces if any can
    stay: band 12 dynamic too but otherwise (its compressor and detector mid-way), band 15 a cut of
    another steepness (a crossfade between orders), bands 4 and 7 of another type (a cut and a
    dynamic peak), another gain range, band 9 in use where the state has it out of use, band 16
    switched on where the state has it off. */
const Settings earlierSettings {
    { P::gainRange, P::gainRangeItem (6) },
    { P::indexOf (1, P::inUse), 1.0f }, { P::indexOf (1, P::type), P::typeItem (P::lowShelf) },
    { P::indexOf (1, P::freq), P::frequencyValueFor (300.0) }, { P::indexOf (1, P::gain), 0.9f },
    { P::indexOf (1, P::threshold), 0.3f }, { P::indexOf (1, P::expand), 1.0f },
    { P::indexOf (4, P::inUse), 1.0f }, { P::indexOf (4, P::type), P::typeItem (P::highCut) },
    { P::indexOf (4, P::steepness), P::steepnessItem (1) }, { P::indexOf (4, P::freq), P::frequencyValueFor (3000.0) },
    { P::indexOf (7, P::inUse), 1.0f }, { P::indexOf (7, P::freq), P::frequencyValueFor (120.0) },
    { P::indexOf (7, P::gain), 0.2f }, { P::indexOf (7, P::threshold), 0.2f },
    { P::indexOf (9, P::inUse), 1.0f }, { P::indexOf (9, P::freq), P::frequencyValueFor (1500.0) },
    { P::indexOf (9, P::gain), 1.0f }, { P::indexOf (9, P::q), 0.8f },
    { P::indexOf (12, P::inUse), 1.0f }, { P::indexOf (12, P::freq), P::frequencyValueFor (5000.0) },
    { P::indexOf (12, P::gain), 0.7f }, { P::indexOf (12, P::threshold), 0.2f }, { P::indexOf (12, P::ratio), 1.0f },
    { P::indexOf (15, P::inUse), 1.0f }, { P::indexOf (15, P::type), P::typeItem (P::highCut) },
    { P::indexOf (15, P::steepness), P::steepnessItem (2) }, { P::indexOf (15, P::freq), P::frequencyValueFor (4000.0) },
    { P::indexOf (16, P::inUse), 1.0f }, { P::indexOf (16, P::threshold), 0.1f }, { P::indexOf (16, P::gain), 0.1f },
};

class HostState : public HostTest
{
protected:
    static constexpr int length = 48000;

    void SetUp() override
    {
        HostTest::SetUp();
        noiseLeft = orvane::test::pinkNoise (length, 1);
        noiseRight = orvane::test::pinkNoise (length, 2);
    }

    /** An instance given settings through its host parameters, and the state its host saves of it. */
    struct Original
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::MemoryBlock state;
    };

    Original makeOriginal (const Settings& settings)
    {
        Original o;
        o.plugin = newInstance();
        if (o.plugin == nullptr)
            return o;

        const auto own = ownParameters (*o.plugin);
        if (! own.complete())
            return o;

        apply (*o.plugin, own, settings);
        o.plugin->getStateInformation (o.state);
        return o;
    }

    std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& plugin) const
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return PluginStateReader::read (state, isVst3());
    }

    /** Every parameter's attribute in two saved "PluginState" elements, compared as text: the state
        writes the exact float, so equal text is an equal value. */
    static ::testing::AssertionResult holdTheSameValues (const juce::XmlElement* a, const juce::XmlElement* b)
    {
        if (a == nullptr || b == nullptr)
            return ::testing::AssertionFailure() << "no \"PluginState\" in the host's state";

        juce::StringArray differences;
        for (int k = 0; k < P::count; ++k)
        {
            const auto id = P::stateIDOf (k);
            if (! a->hasAttribute (id) || ! b->hasAttribute (id))
                differences.add (id + " missing");
            else if (a->getStringAttribute (id) != b->getStringAttribute (id))
                differences.add (id + " " + a->getStringAttribute (id) + " vs " + b->getStringAttribute (id));
        }

        if (differences.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differences.size() << " differ: " << differences.joinIntoString ("; ");
    }

    /** The values the plug-in saved in a state, by host index. */
    static std::vector<float> valuesIn (const juce::XmlElement& pluginState)
    {
        std::vector<float> values;
        for (int k = 0; k < P::count; ++k)
            values.push_back ((float) pluginState.getDoubleAttribute (P::stateIDOf (k), -1.0));
        return values;
    }

    /** Whether the host shows, after a state load, the values the state holds. */
    void expectHostShowsTheLoadedValues (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        const auto loaded = PluginStateReader::read (state, isVst3());
        ASSERT_NE (loaded, nullptr);
        const auto expected = valuesIn (*loaded);

        // An LV2 plug-in can tell its host of values only from within a block, through its output port.
        if (! isVst3())
            deliverParameterChanges (plugin);

        const auto shown = hostValues (ownParameters (plugin));
        juce::StringArray stale;
        for (int k = 0; k < P::count; ++k)
            if (shown[(size_t) k] != expected[(size_t) k])
                stale.add (juce::String (k) + " (" + P::nameOf (k) + ") " + juce::String (shown[(size_t) k], 9)
                           + " instead of " + juce::String (expected[(size_t) k], 9));

        EXPECT_TRUE (stale.isEmpty()) << stale.size() << " values differ: " << stale.joinIntoString ("; ");
    }

    std::vector<float> noiseLeft, noiseRight;
};

TEST_P (HostState, TheSavedStateCarriesEachValueUnderItsParameter)
{
    const auto original = makeOriginal (savedSettings);
    ASSERT_NE (original.plugin, nullptr);
    ORVANE_REQUIRE_OWN_PARAMETERS (ownParameters (*original.plugin));

    // What the host set at index k is what the plug-in saves under the ID of parameter k.
    const auto saved = PluginStateReader::read (original.state, isVst3());
    ASSERT_NE (saved, nullptr);
    for (const auto& [index, value] : savedSettings)
        EXPECT_EQ ((float) saved->getDoubleAttribute (P::stateIDOf (index), -1.0), value) << P::stateIDOf (index);
}

TEST_P (HostState, AFreshInstanceRestoresEveryValue)
{
    const auto original = makeOriginal (savedSettings);
    ASSERT_NE (original.plugin, nullptr);
    ORVANE_REQUIRE_OWN_PARAMETERS (ownParameters (*original.plugin));

    auto restored = newInstance (false);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (original.state.getData(), (int) original.state.getSize());

    EXPECT_TRUE (holdTheSameValues (PluginStateReader::read (original.state, isVst3()).get(),
                                    pluginStateOf (*restored).get())) << "inside the plug-in";
    expectHostShowsTheLoadedValues (*restored, original.state);
}

TEST_P (HostState, AFreshInstanceSoundsLikeTheOriginal)
{
    const auto original = makeOriginal (savedSettings);
    ASSERT_NE (original.plugin, nullptr);
    ORVANE_REQUIRE_OWN_PARAMETERS (ownParameters (*original.plugin));

    // A project being opened: the state arrives before the host prepares the instance.
    auto restored = newInstance (false);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (original.state.getData(), (int) original.state.getSize());
    restored->prepareToPlay (sampleRate, blockSize);

    // Preparing again starts the original's bands from rest, as the restored one's start.
    original.plugin->releaseResources();
    original.plugin->prepareToPlay (sampleRate, blockSize);

    const auto expected = render (*original.plugin, noiseLeft, noiseRight);
    const auto out = render (*restored, noiseLeft, noiseRight);

    // The same settings and the same start give the same arithmetic: bit for bit the same.
    const auto d = largestDifference (out, expected);
    EXPECT_EQ (d.largest, 0.0) << "first at channel " << d.channel << " sample " << d.sample;

    // The comparison means something only if the state shapes the noise and its dynamic bands act
    // on it: the output is far from the input, and with those bands made static it changes.
    juce::AudioBuffer<float> input (2, length);
    input.copyFrom (0, 0, noiseLeft.data(), length);
    input.copyFrom (1, 0, noiseRight.data(), length);
    EXPECT_GT (largestDifference (expected, input).largest, 0.05);

    apply (*restored, ownParameters (*restored), { { P::indexOf (4, P::threshold), 1.0f }, { P::indexOf (12, P::threshold), 1.0f } });
    restored->releaseResources();
    restored->prepareToPlay (sampleRate, blockSize);
    EXPECT_GT (largestDifference (render (*restored, noiseLeft, noiseRight), expected).largest, 0.02);
}

TEST_P (HostState, AStateLeavesNoTraceOfTheStateBefore)
{
    const auto original = makeOriginal (savedSettings);
    ASSERT_NE (original.plugin, nullptr);
    ORVANE_REQUIRE_OWN_PARAMETERS (ownParameters (*original.plugin));

    // An instance busy with other settings: its filters, detectors and compressors mid-way.
    auto used = newInstance();
    ASSERT_NE (used, nullptr);
    apply (*used, ownParameters (*used), earlierSettings);
    render (*used, orvane::test::pinkNoise (length, 3, 0.5f), orvane::test::pinkNoise (length, 4, 0.5f));
    used->setStateInformation (original.state.getData(), (int) original.state.getSize());

    auto fresh = newInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (original.state.getData(), (int) original.state.getSize());

    const auto expected = render (*fresh, noiseLeft, noiseRight);
    const auto out = render (*used, noiseLeft, noiseRight);
    const auto d = largestDifference (out, expected);
    EXPECT_EQ (d.largest, 0.0) << "first at channel " << d.channel << " sample " << d.sample;
}

TEST_P (HostState, AStateReplacesEveryValueOfTheStateBefore)
{
    const auto original = makeOriginal (savedSettings);
    ASSERT_NE (original.plugin, nullptr);
    ORVANE_REQUIRE_OWN_PARAMETERS (ownParameters (*original.plugin));

    auto used = newInstance();
    ASSERT_NE (used, nullptr);
    const auto own = ownParameters (*used);
    apply (*used, own, earlierSettings);
    used->setStateInformation (original.state.getData(), (int) original.state.getSize());

    EXPECT_TRUE (holdTheSameValues (PluginStateReader::read (original.state, isVst3()).get(),
                                    pluginStateOf (*used).get())) << "inside the plug-in";
    expectHostShowsTheLoadedValues (*used, original.state);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostState, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
} // namespace host_state_test
