/*
 * Wraps a JUCE LV2 format. scan() lists the plug-in URIs in a folder, and findByUri() describes
 * one URI directly. findByName() describes every scanned URI once and keeps the list until the
 * next scan. instantiate() creates an instance from a description.
 */
#include "Lv2Catalogue.h"

void Lv2Catalogue::scan (const juce::File& folder)
{
    // The format has loaded its default folders already; loading one again only makes lilv warn
    // about every plug-in in it.
    const auto defaults = format.getDefaultLocationsToSearch();
    bool loaded = false;
    for (int i = 0; i < defaults.getNumPaths(); ++i)
        loaded = loaded || defaults[i] == folder;

    // A folder that is already a default location is searched with an empty path, so the defaults
    // already loaded supply the list. Clearing described makes findByName() rebuild its list from
    // the new URIs.
    uris = format.searchPathsForPlugins (juce::FileSearchPath (loaded ? juce::String() : folder.getFullPathName()), true, false);
    described.clear();
}

std::unique_ptr<juce::PluginDescription> Lv2Catalogue::findByUri (const juce::String& uri)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
        return nullptr;
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::PluginDescription> Lv2Catalogue::findByName (const juce::String& text)
{
    // Built only on the first call after a scan; the first description whose name contains text,
    // ignoring case, is returned as a copy.
    if (described.isEmpty())
        for (const auto& uri : uris)
            format.findAllTypesForFile (described, uri);

    for (auto* d : described)
        if (d->name.containsIgnoreCase (text))
            return std::make_unique<juce::PluginDescription> (*d);

    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> Lv2Catalogue::instantiate (const juce::PluginDescription& description,
                                                                      double sampleRate, int blockSize, juce::String& error)
{
    return format.createInstanceFromDescription (description, sampleRate, blockSize, error);
}
