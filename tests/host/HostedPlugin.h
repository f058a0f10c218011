#pragma once

#include "BuiltLv2Bundle.h"
#include "PluginPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace orvane::host
{
/** One plug-in format with the built bundle found once, from which instances are made the way a
    host's scan and insert would. An LV2 format only knows the bundles it loaded when it was made,
    so one object makes every instance of a test. */
class HostedPlugin
{
public:
    explicit HostedPlugin (const std::string& name) : formatName (name)
    {
        juce::OwnedArray<juce::PluginDescription> found;

        if (formatName == "VST3")
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (found, ORVANE_VST3_BUNDLE);
        }
        else
        {
            if (! BuiltLv2Bundle::linkIntoHome())
            {
                problem = "the built bundle could not be linked into ~/.lv2 of the tests' home";
                return;
            }

            format = std::make_unique<juce::LV2PluginFormat>();

            if (const auto copies = BuiltLv2Bundle::otherCopies (format->getDefaultLocationsToSearch()); ! copies.isEmpty())
            {
                problem = BuiltLv2Bundle::describeOtherCopies (copies);
                return;
            }

            format->findAllTypesForFile (found, ORVANE_LV2_URI);
        }

        if (found.isEmpty())
            problem = "the bundle was not found";
        else
            description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    bool isVst3() const { return formatName == "VST3"; }
    bool wasFound() const { return description != nullptr; }
    /** Why the bundle cannot be used, when it was not found. */
    const juce::String& getProblem() const { return problem; }

    /** A new instance, or null with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error, double rate = 48000.0, int block = 512)
    {
        if (description == nullptr)
        {
            error = problem;
            return nullptr;
        }

        return format->createInstanceFromDescription (*description, rate, block, error);
    }

private:
    std::string formatName;
    juce::String problem;
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};
} // namespace orvane::host
