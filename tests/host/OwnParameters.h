#pragma once

#include "ParameterTable.h"
#include "PluginPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace orvane::host
{
/** The plug-in's own parameters as one hosted instance shows them, looked up by the plug-in's own
    index, and the parameters the format adds of its own.

    VST3: the build forces JUCE's legacy parameter IDs, so each parameter's VST3 ID is its index,
    whatever ID the parameter carries. The plug-in names its own "Bypass" as the bypass, so the
    wrapper adds none: the hosted instance shows the 162 parameters and nothing of the format's own.

    LV2: the wrapper publishes each parameter as a patch property whose IRI ends in the parameter's
    ID, and designates a control port "enabled", which JUCE's LV2 host shows as a parameter "Bypass"
    (ID "sym:enabled") before the patch properties: 163 parameters. The LV2 host orders the
    patch properties by their IRI text, not by the plug-in's index, so they are found here by name
    (every name is unique). */
class OwnParameters
{
public:
    OwnParameters (juce::AudioPluginInstance& instance, bool isVst3)
    {
        parameters.fill (nullptr);
        const auto lv2Prefix = lv2PropertyPrefix();

        for (auto* p : instance.getParameters())
        {
            const auto id = idOf (*p);

            if (isVst3)
            {
                const int k = id.getIntValue();
                if (id == juce::String (k) && juce::isPositiveAndBelow (k, ParameterTable::count))
                    place (k, p);
                else
                    formatOwn.add (p);
                continue;
            }

            if (! id.startsWith (lv2Prefix))
            {
                formatOwn.add (p);
                continue;
            }

            ++lv2Properties;
            const auto name = p->getName (1024);
            int k = 0;
            while (k < ParameterTable::count && ParameterTable::nameOf (k) != name)
                ++k;

            if (k < ParameterTable::count)
                place (k, p);
            else
                problems.add ("a parameter named \"" + name + "\" that the plug-in does not have");
        }

        for (int k = 0; k < ParameterTable::count; ++k)
            if (parameters[(size_t) k] == nullptr)
                problems.add ("no parameter " + juce::String (k) + " (\"" + ParameterTable::nameOf (k) + "\")");

        // Parameters whose IRIs clash fall together in the LV2 host: fewer properties than
        // parameters, each named after whichever of the clashing ones the manifest lists.
        lv2IdentitiesCollide = ! isVst3 && lv2Properties < ParameterTable::count;
    }

    static juce::String lv2PropertyPrefix() { return juce::String ("des:") + ORVANE_LV2_URI + ":"; }

    static juce::String idOf (const juce::AudioProcessorParameter& p)
    {
        if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p))
            return hosted->getParameterID();
        return {};
    }

    juce::AudioProcessorParameter* operator[] (int index) const { return parameters[(size_t) index]; }

    bool complete() const { return problems.isEmpty(); }

    /** The LV2 manifest gives several of the plug-in's parameters the same IRI. */
    bool lv2IdentitiesCollide = false;
    int lv2Properties = 0;

    juce::String describeProblems() const
    {
        juce::String text;
        if (lv2IdentitiesCollide)
            text << "the LV2 host sees only " << lv2Properties << " distinct parameter properties of the plug-in's "
                 << ParameterTable::count << ": JUCE's LV2 wrapper names each after its parameter ID, made legal "
                 << "Turtle by turning characters it cannot take into '_', so IDs that differ only there clash "
                 << "(bare indices do: 1..9 all become '_'). ";
        const auto shown = juce::jmin (problems.size(), 6);
        for (int i = 0; i < shown; ++i)
            text << problems[i] << (i + 1 < shown ? "; " : "");
        if (problems.size() > shown)
            text << "; and " << (problems.size() - shown) << " more";
        return text;
    }

    /** The parameters the format adds of its own (the LV2 host's bypass). */
    juce::Array<juce::AudioProcessorParameter*> formatOwn;

private:
    void place (int k, juce::AudioProcessorParameter* p)
    {
        if (parameters[(size_t) k] != nullptr)
            problems.add ("two parameters for " + juce::String (k) + " (\"" + ParameterTable::nameOf (k) + "\")");
        else
            parameters[(size_t) k] = p;
    }

    std::array<juce::AudioProcessorParameter*, ParameterTable::count> parameters {};
    juce::StringArray problems;
};

/** Addresses the own parameters of a hosted instance, or ends the test with what is missing. */
#define ORVANE_REQUIRE_OWN_PARAMETERS(own)                     \
    do                                                         \
    {                                                          \
        if (! (own).complete())                                \
            FAIL() << (own).describeProblems();                \
    } while (false)
} // namespace orvane::host
