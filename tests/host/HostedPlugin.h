#pragma once

#include "PluginPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace orvane::host
{
/** One plug-in format with the built bundle found once, from which instances are made the way a
    host's scan and insert would. An LV2 format only knows the bundles it has scanned, and scanning
    again makes the LV2 library reload the bundle, so one object makes every instance of a test. */
class HostedPlugin
{
public:
    explicit HostedPlugin (const std::string& formatName)
    {
        juce::OwnedArray<juce::PluginDescription> found;

        if (formatName == "VST3")
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (found, ORVANE_VST3_BUNDLE);
        }
        else
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            format->searchPathsForPlugins (juce::FileSearchPath (juce::File (ORVANE_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                           true, false);
            format->findAllTypesForFile (found, ORVANE_LV2_URI);
        }

        if (! found.isEmpty())
            description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    bool isVst3() const { return format->getName() == "VST3"; }
    bool wasFound() const { return description != nullptr; }

    /** A new instance, or null with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error, double rate = 48000.0, int block = 512)
    {
        if (description == nullptr)
        {
            error = "the bundle was not found";
            return nullptr;
        }

        return format->createInstanceFromDescription (*description, rate, block, error);
    }

private:
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};
} // namespace orvane::host
