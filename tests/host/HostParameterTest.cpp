#include "HostTest.h"

namespace host_parameter_test
{
namespace
{
using namespace orvane::host;

class HostParameters : public HostTest
{
};

TEST_P (HostParameters, TheHostsBypassIsTheOwnOnVst3AndTheEnabledPortOnLv2)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);

    if (isVst3())
    {
        // One "Bypass", the own one, flagged as the bypass: the wrapper adds none of its own.
        EXPECT_TRUE (own.formatOwn.isEmpty());
        EXPECT_EQ (plugin->getParameters().size(), ParameterTable::count);
        EXPECT_EQ (plugin->getBypassParameter(), own[ParameterTable::bypass]);
        return;
    }

    // LV2: the host's switch is the wrapper's "enabled" port, which JUCE's LV2 host shows as a
    // parameter "Bypass" of its own before the plug-in's properties.
    ASSERT_EQ (own.formatOwn.size(), 1);
    auto* formatBypass = own.formatOwn.getFirst();
    EXPECT_EQ (formatBypass, plugin->getBypassParameter());
    EXPECT_EQ (formatBypass->getName (1024), "Bypass");
    EXPECT_EQ (formatBypass->getValue(), 0.0f);
    EXPECT_EQ (formatBypass->getParameterIndex(), 0);
    EXPECT_EQ (OwnParameters::idOf (*formatBypass), "sym:enabled");
    EXPECT_EQ (plugin->getParameters().size(), ParameterTable::count + 1);
}

TEST_P (HostParameters, ShowsTheOwnParametersWithTheirNames)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);

    for (int k = 0; k < ParameterTable::count; ++k)
    {
        SCOPED_TRACE ("parameter " + std::to_string (k));
        EXPECT_EQ (own[k]->getName (1024), ParameterTable::nameOf (k));

        // What a host stores in a project to know a parameter again: on VST3 the index (the host's
        // order is ours), on LV2 the IRI, which ends in the ID the plug-in's own state uses.
        if (isVst3())
        {
            EXPECT_EQ (OwnParameters::idOf (*own[k]), juce::String (k));
            EXPECT_EQ (own[k]->getParameterIndex(), k);
        }
        else
        {
            EXPECT_EQ (OwnParameters::idOf (*own[k]), OwnParameters::lv2PropertyPrefix() + ParameterTable::stateIDOf (k));
        }
    }

    // The table above is built from the labels; these are written out letter for letter.
    const std::pair<int, const char*> literal[] = { { 0, "Gain Range" }, { 1, "EQ Enabled 1" }, { 6, "EQ Expand1" },
                                                    { 7, "EQ Band Type1" }, { 9, "EQ Filter Steepness1" },
                                                    { 10, "EQ In Use 1" }, { 11, "EQ Enabled 2" }, { 118, "EQ Q12" },
                                                    { 155, "EQ Freq 16" }, { 160, "EQ In Use 16" }, { 161, "Bypass" } };
    for (const auto& [k, name] : literal)
        EXPECT_EQ (own[k]->getName (1024), name) << "parameter " << k;
}

/** What a host is told of each kind of parameter: switches are two-step booleans, lists have one step
    per integer of their range (the values without an item among them), the rest are continuous. */
struct Kind
{
    const char* what;
    int steps;        // 0: continuous
    bool isBoolean;
};

constexpr Kind onOff { "switch", 2, true };
constexpr Kind continuous { "continuous", 0, false };
constexpr Kind bandList { "list of 24", 25, false };
constexpr Kind gainRangeList { "list of 6", 7, false };

// By position within a band: enabled, gain, threshold, ratio, freq, expand, type, q, steepness, in use.
constexpr std::array<Kind, ParameterTable::perBand> bandKinds { onOff, continuous, continuous, continuous, continuous,
                                                                 onOff, bandList, continuous, bandList, onOff };

Kind kindOf (int index)
{
    if (index == ParameterTable::gainRange)
        return gainRangeList;
    if (index == ParameterTable::bypass)
        return onOff;
    return bandKinds[(size_t) ((index - 1) % ParameterTable::perBand)];
}

TEST_P (HostParameters, ShowsSwitchesAsTogglesAndListsInSteps)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);

    const auto continuousSteps = juce::AudioProcessor::getDefaultNumParameterSteps();
    for (int k = 0; k < ParameterTable::count; ++k)
    {
        const auto kind = kindOf (k);
        const auto& p = *own[k];
        SCOPED_TRACE (juce::String (k) + " " + ParameterTable::nameOf (k) + ", " + kind.what);

        EXPECT_EQ (p.isDiscrete(), kind.steps != 0);
        EXPECT_EQ (p.getNumSteps(), kind.steps != 0 ? kind.steps : continuousSteps);

        // JUCE's VST3 host reads only the step count; LV2 says "toggled" of a switch.
        if (! isVst3())
            EXPECT_EQ (p.isBoolean(), kind.isBoolean);
    }
}

TEST_P (HostParameters, NamesTheChoicesOfEachList)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);

    // Each step's text as the host shows it; the values without an item read as the empty text, as
    // they always have.
    auto stepTexts = [] (const juce::AudioProcessorParameter& p)
    {
        juce::StringArray texts;
        const auto steps = p.getNumSteps();
        for (int i = 0; i < steps; ++i)
            texts.add (p.getText ((float) i / (float) (steps - 1), 1024));
        return texts;
    };
    auto listOf = [] (juce::StringArray items, int maximum)
    {
        items.insert (0, {});
        while (items.size() < maximum + 1)
            items.add ({});
        return items;
    };

    const auto types = listOf ({ "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }, 24);
    const auto steepnesses = listOf ({ "12dB", "24dB", "36dB", "48dB", "60dB", "72dB", "84dB", "96dB" }, 24);
    const auto gainRanges = listOf ({ "3dB", "6dB", "12dB", "18dB", "24dB", "36dB" }, 6);
    const juce::StringArray onOffTexts { "Off", "On" };

    EXPECT_EQ (stepTexts (*own[ParameterTable::gainRange]), gainRanges);
    EXPECT_EQ (stepTexts (*own[ParameterTable::bypass]), onOffTexts);
    for (const int band : { 1, 9, 16 })
    {
        SCOPED_TRACE ("band " + std::to_string (band));
        EXPECT_EQ (stepTexts (*own[ParameterTable::indexOf (band, ParameterTable::type)]), types);
        EXPECT_EQ (stepTexts (*own[ParameterTable::indexOf (band, ParameterTable::steepness)]), steepnesses);
        EXPECT_EQ (stepTexts (*own[ParameterTable::indexOf (band, ParameterTable::expand)]), onOffTexts);
    }

    // A choice typed or picked by name lands on its item: exactly on VST3, which asks the plug-in;
    // on LV2 at the scale point's value, which the manifest writes to six digits.
    auto& type = *own[ParameterTable::indexOf (3, ParameterTable::type)];
    const auto tolerance = isVst3() ? 0.0f : 1.0e-6f;
    for (const auto item : { ParameterTable::lowCut, ParameterTable::peak, ParameterTable::highShelf })
    {
        const auto value = type.getValueForText (types[item]);
        EXPECT_NEAR (value, ParameterTable::typeItem (item), tolerance) << types[item];
        EXPECT_EQ (type.getText (value, 1024), types[item]);
    }
    if (isVst3())
        return;

    // LV2 has no way to ask the plug-in for a text: these are the named scale points of the
    // manifest, which JUCE's host also hands out as the parameter's list of values.
    EXPECT_EQ (type.getAllValueStrings(), types);
    EXPECT_EQ (own[ParameterTable::indexOf (3, ParameterTable::steepness)]->getAllValueStrings(), steepnesses);
    EXPECT_EQ (own[ParameterTable::gainRange]->getAllValueStrings(), gainRanges);
    EXPECT_EQ (own[ParameterTable::indexOf (3, ParameterTable::inUse)]->getAllValueStrings(), onOffTexts);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostParameters, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
} // namespace host_parameter_test
