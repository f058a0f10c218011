#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The LV2 plug-ins of some folders, found and instantiated through one juce::LV2PluginFormat: an
    LV2 format only instantiates what it has scanned itself. */
class Lv2Catalogue
{
public:
    /** Loads every bundle directly inside the folder. */
    void scan (const juce::File& folder);

    /** The description of the plug-in with this URI, or null when no scanned bundle has it. */
    std::unique_ptr<juce::PluginDescription> findByUri (const juce::String& uri);

    /** The first scanned plug-in whose name contains the text (ignoring case), or null. */
    std::unique_ptr<juce::PluginDescription> findByName (const juce::String& text);

    /** A new instance prepared for nothing yet; null with the reason in error when it fails. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description,
                                                            double sampleRate, int blockSize, juce::String& error);

private:
    juce::LV2PluginFormat format;
    juce::StringArray uris;
    juce::OwnedArray<juce::PluginDescription> described; // filled on the first search by name
};
