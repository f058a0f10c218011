#include "PluginPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
std::unique_ptr<juce::AudioPluginFormat> makeFormat (const std::string& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}

/** Finds and instantiates the built bundle the way a host's scan and insert would. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormat& format, double rate, int block)
{
    juce::OwnedArray<juce::PluginDescription> found;
    if (format.getName() == "VST3")
    {
        format.findAllTypesForFile (found, ORVANE_VST3_BUNDLE);
    }
    else
    {
        format.searchPathsForPlugins (juce::FileSearchPath (juce::File (ORVANE_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                      true, false);
        format.findAllTypesForFile (found, ORVANE_LV2_URI);
    }

    if (found.isEmpty())
        return nullptr;

    // The same format object instantiates it: an LV2 format only knows the bundles it has scanned.
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

class PluginHost : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        format = makeFormat (GetParam());
        plugin = loadPlugin (*format, 48000.0, 512);
        ASSERT_NE (plugin, nullptr) << "the " << GetParam() << " bundle did not load";
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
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
    const auto& params = plugin->getParameters();
    int bypassIndex = -1;
    for (auto* p : params)
        if (p->getName (100) == "Bypass")
            bypassIndex = p->getParameterIndex();

    ASSERT_GE (bypassIndex, 0);
    auto* bypass = params[bypassIndex];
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
