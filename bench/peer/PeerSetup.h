#pragma once

// Setting up the hosted plug-ins the same way for every comparison: instances made through the
// catalogue, parameters written by name as a host would, and the equaliser settings of the
// benchmark scenarios on our build and on LSP's.

#include "BenchScenario.h"
#include "Lv2Catalogue.h"
#include "PluginChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace peer
{
constexpr const char* lspName = "Parametric Equalizer x16 Stereo";

/** A plug-in that cannot be set up as the comparison needs; the run stops with the message. */
struct SetupError
{
    juce::String message;
};

juce::AudioProcessorParameter* findNamed (juce::AudioPluginInstance& plugin, const juce::String& name);

/** A real value written as the host would show it: a number, or an item's label for a list. */
void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text);
void setNumber (juce::AudioPluginInstance& plugin, const juce::String& name, double value);

std::unique_ptr<juce::AudioPluginInstance> instantiate (Lv2Catalogue& catalogue, const juce::PluginDescription& d);

/** Our LV2 in a chain of its own, prepared, with the scenario's settings on its first numBandsUsed
    bands (the rest left as they are). Where the host does not see every band parameter by name,
    the values go in through the plug-in's state instead, and note says so. */
std::unique_ptr<PluginChain> makeOurs (Lv2Catalogue& catalogue, const juce::PluginDescription& d, bench::Scenario scenario,
                                       int numBandsUsed, juce::String& note);

/** LSP's x16 in a chain of its own, prepared, its first numBandsUsed filters bells at our bands'
    frequencies, Q 1 and +3 dB. */
std::unique_ptr<PluginChain> makeLsp (Lv2Catalogue& catalogue, const juce::PluginDescription& d, int numBandsUsed);

/** One block of silence through the chain, which lets the parameter changes take effect. */
void processSilence (PluginChain& chain);
} // namespace peer
