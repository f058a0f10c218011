#include "HostTest.h"

namespace
{
using namespace orvane::host;

class HostParameters : public HostTest
{
};

TEST_P (HostParameters, AddsOneBypassOfTheFormatBesidesTheOwnParameters)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);

    // Besides the own parameters, the format's bypass: the wrapper's after ours on VST3 (ID 162),
    // the host's view of the wrapper's "enabled" port before ours on LV2.
    ASSERT_EQ (own.formatOwn.size(), 1);

    auto* formatBypass = own.formatOwn.getFirst();
    EXPECT_EQ (formatBypass, plugin->getBypassParameter());
    EXPECT_EQ (formatBypass->getName (1024), "Bypass");
    EXPECT_EQ (formatBypass->getValue(), 0.0f);
    EXPECT_EQ (formatBypass->getParameterIndex(), isVst3() ? ParameterTable::count : 0);
    EXPECT_EQ (OwnParameters::idOf (*formatBypass), isVst3() ? juce::String (ParameterTable::count) : juce::String ("sym:enabled"));
}

TEST_P (HostParameters, ShowsTheOwnParametersWithTheirNames)
{
    auto plugin = newInstance (false);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);
    EXPECT_EQ (plugin->getParameters().size(), ParameterTable::count + 1);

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

    // The own "Bypass" is an ordinary parameter, not the format's bypass.
    EXPECT_NE (own[ParameterTable::bypass], plugin->getBypassParameter());
}

INSTANTIATE_TEST_SUITE_P (Formats, HostParameters, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
