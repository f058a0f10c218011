#include "HostTest.h"
#include "PluginStateReader.h"
#include "Signals.h"

namespace host_audio_test
{
namespace
{
using namespace orvane::host;
using P = ParameterTable;

class HostAudio : public HostTest
{
protected:
    static constexpr double frequency = 1000.0;
    static constexpr int settle = 12000;  // a quarter second for the band to settle
    static constexpr int measured = 24000;

    void SetUp() override
    {
        HostTest::SetUp();
        left = orvane::test::sine (frequency, sampleRate, settle + measured, 0.25f);
        right = orvane::test::sine (frequency, sampleRate, settle + measured, 0.125f);
    }

    /** The level change of each channel over the measured stretch, in dB. */
    std::pair<double, double> gainOf (juce::AudioPluginInstance& plugin) const
    {
        const auto out = render (plugin, left, right);
        auto gain = [&] (int c, const std::vector<float>& in)
        {
            return orvane::test::decibels (orvane::test::rms (out.getReadPointer (c, settle), measured)
                                           / orvane::test::rms (in.data() + settle, measured));
        };
        return { gain (0, left), gain (1, right) };
    }

    /** Whether the instance hands the signal back exactly as it came in. */
    ::testing::AssertionResult passesUnchanged (juce::AudioPluginInstance& plugin) const
    {
        const auto out = render (plugin, left, right);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (out.getSample (c, i) != (c == 0 ? left : right)[(size_t) i])
                    return ::testing::AssertionFailure() << "channel " << c << " sample " << i << " changed from "
                                                         << (c == 0 ? left : right)[(size_t) i] << " to " << out.getSample (c, i);
        return ::testing::AssertionSuccess();
    }

    /** An instance with band 1 lifting the sine by 6 dB. */
    std::unique_ptr<juce::AudioPluginInstance> liftingInstance()
    {
        auto plugin = newInstance();
        if (plugin == nullptr)
            return nullptr;

        const auto own = ownParameters (*plugin);
        if (! own.complete())
        {
            ADD_FAILURE() << own.describeProblems();
            return nullptr;
        }

        apply (*plugin, own, { { P::indexOf (1, P::inUse), 1.0f }, { P::indexOf (1, P::type), P::typeItem (P::peak) },
                               { P::indexOf (1, P::freq), P::frequencyValueFor (frequency) },
                               { P::indexOf (1, P::gain), 24.0f / 36.0f } });
        return plugin;
    }

    /** The own "bypass" as the plug-in itself saves it, whatever the host shows. */
    double savedBypassOf (juce::AudioPluginInstance& plugin) const
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto xml = PluginStateReader::read (state, isVst3());
        return xml != nullptr ? xml->getDoubleAttribute (P::stateIDOf (P::bypass), -1.0) : -1.0;
    }

    std::vector<float> left, right;
};

TEST_P (HostAudio, APeakBandLiftsASineBySixDecibelsAndEitherBypassLeavesItUnchanged)
{
    // The first and the last band: their parameters sit at opposite ends of the host's list.
    for (const int band : { 1, 16 })
    {
        SCOPED_TRACE ("band " + std::to_string (band));
        auto plugin = newInstance();
        ASSERT_NE (plugin, nullptr);
        const auto own = ownParameters (*plugin);
        ORVANE_REQUIRE_OWN_PARAMETERS (own);

        // With the default gain range of +-18 dB, +6 dB is the value 24/36.
        apply (*plugin, own, { { P::indexOf (band, P::inUse), 1.0f },
                               { P::indexOf (band, P::type), P::typeItem (P::peak) },
                               { P::indexOf (band, P::freq), P::frequencyValueFor (frequency) },
                               { P::indexOf (band, P::gain), 24.0f / 36.0f } });

        const auto [leftDb, rightDb] = gainOf (*plugin);
        EXPECT_NEAR (leftDb, 6.0, 0.1);
        EXPECT_NEAR (rightDb, 6.0, 0.1);

        own[P::bypass]->setValue (1.0f);
        EXPECT_TRUE (passesUnchanged (*plugin)) << "with the own Bypass on";

        own[P::bypass]->setValue (0.0f);
        EXPECT_NEAR (gainOf (*plugin).first, 6.0, 0.1) << "with the own Bypass off again";

        plugin->getBypassParameter()->setValue (1.0f);
        EXPECT_TRUE (passesUnchanged (*plugin)) << "with the " << GetParam() << " host's bypass on";
    }
}

TEST_P (HostAudio, TheHostsBypassSwitchIsTheOwnOnVst3AndTheWrappersOnLv2)
{
    auto plugin = liftingInstance();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    hostBypass->setValue (1.0f);
    EXPECT_TRUE (passesUnchanged (*plugin));
    // VST3: the plug-in's own "bypass" is what the host switched. LV2: the wrapper's "enabled" port
    // is, and it passes the audio through without touching the own one.
    EXPECT_EQ (savedBypassOf (*plugin), isVst3() ? 1.0 : 0.0);

    hostBypass->setValue (0.0f);
    EXPECT_NEAR (gainOf (*plugin).first, 6.0, 0.1);
    EXPECT_EQ (savedBypassOf (*plugin), 0.0);

    if (! isVst3())
        return;

    // A JUCE host that bypasses an instance calls its bypassed processing, which on VST3 switches
    // the bypass parameter the plug-in named: the own one.
    juce::AudioBuffer<float> block (2, blockSize);
    block.copyFrom (0, 0, left.data(), blockSize);
    block.copyFrom (1, 0, right.data(), blockSize);
    juce::MidiBuffer midi;
    plugin->processBlockBypassed (block, midi);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (block.getSample (0, i), left[(size_t) i]) << "sample " << i;
    EXPECT_EQ (savedBypassOf (*plugin), 1.0);
    EXPECT_EQ (ownParameters (*plugin)[P::bypass]->getValue(), 1.0f);
}

TEST_P (HostAudio, TheOwnBypassStaysOnThroughBlocksAndAcrossASavedState)
{
    auto plugin = liftingInstance();
    ASSERT_NE (plugin, nullptr);
    ownParameters (*plugin)[P::bypass]->setValue (1.0f);
    EXPECT_TRUE (passesUnchanged (*plugin));
    EXPECT_TRUE (passesUnchanged (*plugin)) << "a second pass";
    EXPECT_EQ (savedBypassOf (*plugin), 1.0);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto reopened = newInstance (false);
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    reopened->prepareToPlay (sampleRate, blockSize);

    EXPECT_TRUE (passesUnchanged (*reopened));
    EXPECT_EQ (savedBypassOf (*reopened), 1.0);
    EXPECT_EQ (ownParameters (*reopened)[P::bypass]->getValue(), 1.0f);
    if (isVst3())
        EXPECT_EQ (reopened->getBypassParameter()->getValue(), 1.0f) << "the host's switch shows the loaded bypass";

    ownParameters (*reopened)[P::bypass]->setValue (0.0f);
    EXPECT_NEAR (gainOf (*reopened).first, 6.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostAudio, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
} // namespace host_audio_test
