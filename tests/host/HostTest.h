#pragma once

#include "HostRendering.h"
#include "HostedPlugin.h"
#include "OwnParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvane::host
{
/** Settings as a host would make them: the plug-in's parameter index and a normalised value. */
using Settings = std::vector<std::pair<int, float>>;

/** A test run once through each format: the built bundle found by that format's host. */
class HostTest : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override { ASSERT_TRUE (host.wasFound()) << "the " << GetParam() << " bundle: " << host.getProblem(); }

    bool isVst3() const { return host.isVst3(); }

    /** A new instance prepared for playing; a failure and null when it does not load. */
    std::unique_ptr<juce::AudioPluginInstance> newInstance (bool prepared = true)
    {
        juce::String error;
        auto plugin = host.createInstance (error, sampleRate, blockSize);
        if (plugin == nullptr)
            ADD_FAILURE() << "the " << GetParam() << " bundle did not load: " << error;
        else if (prepared)
            plugin->prepareToPlay (sampleRate, blockSize);
        return plugin;
    }

    OwnParameters ownParameters (juce::AudioPluginInstance& plugin) const { return OwnParameters (plugin, isVst3()); }

    /** Sets each value through the host's parameter and hands the changes to the plug-in. */
    static void apply (juce::AudioPluginInstance& plugin, const OwnParameters& own, const Settings& settings)
    {
        for (const auto& [index, value] : settings)
        {
            if (own[index] == nullptr)
                ADD_FAILURE() << "no parameter " << index;
            else
                own[index]->setValue (value);
        }
        deliverParameterChanges (plugin);
    }

    static std::vector<float> hostValues (const OwnParameters& own)
    {
        std::vector<float> values;
        for (int k = 0; k < ParameterTable::count; ++k)
            values.push_back (own[k]->getValue());
        return values;
    }

    HostedPlugin host { GetParam() };
};

inline std::string formatNameOf (const testing::TestParamInfo<std::string>& info) { return info.param; }
} // namespace orvane::host
