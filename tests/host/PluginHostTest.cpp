#include "HostedPlugin.h"
#include "OwnParameters.h"

#include <gtest/gtest.h>

#include <memory>

namespace plugin_host_test
{
namespace
{
using namespace orvane::host;

class PluginHost : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.createInstance (error, 48000.0, 512);
        ASSERT_NE (plugin, nullptr) << "the " << GetParam() << " bundle did not load: " << error;
    }

    HostedPlugin host { GetParam() };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (PluginHost, DescribesItself)
{
    EXPECT_EQ (plugin->getName(), "Orvane Dynamic EQ");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_P (PluginHost, ExposesTheBypassParameter)
{
    // The own "Bypass", not the one the format adds of its own under the same name.
    const OwnParameters own (*plugin, GetParam() == "VST3");
    auto* bypass = own[ParameterTable::bypass];
    ASSERT_NE (bypass, nullptr) << own.describeProblems();
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);

    // LV2 has no way to ask a plug-in for a value's text; VST3 asks the plug-in itself.
    if (GetParam() == "VST3")
    {
        EXPECT_EQ (bypass->getText (0.0f, 100), "Off");
        EXPECT_EQ (bypass->getText (1.0f, 100), "On");
    }
}

TEST_P (PluginHost, AcceptsMatchingMonoAndStereoOnly)
{
    using Set = juce::AudioChannelSet;
    auto make = [] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (make (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (make (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (make (Set::stereo(), Set::mono())));

    // An LV2 bundle describes its ports once, in its manifest, as the default stereo pair; only
    // VST3 can renegotiate the layout with the host.
    if (GetParam() == "VST3")
        EXPECT_TRUE (plugin->checkBusesLayoutSupported (make (Set::mono(), Set::mono())));
}

TEST_P (PluginHost, PassesAudioThroughWithDefaultSettings)
{
    constexpr int block = 512;
    plugin->prepareToPlay (48000.0, block);

    juce::Random r (7);
    juce::MidiBuffer midi;
    for (int b = 0; b < 8; ++b)
    {
        juce::AudioBuffer<float> buffer (2, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, r.nextFloat() - 0.5f);
        const auto input = buffer;

        plugin->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "block " << b << " channel " << c << " sample " << i;
    }
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHost, testing::Values ("VST3", "LV2"),
                          [] (const auto& info) { return info.param; });
} // namespace
} // namespace plugin_host_test
