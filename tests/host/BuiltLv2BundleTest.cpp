#include "BuiltLv2Bundle.h"
#include "HostedPlugin.h"
#include "PluginPaths.h"

#include <gtest/gtest.h>

namespace built_lv2_bundle_test
{
namespace
{
using orvane::host::HostedPlugin;

/** A broken copy of the plug-in left where LV2 hosts look: the built bundle's description under
    another name and a newer version, and no binary. The LV2 library prefers a newer version
    wherever it found it, so this copy would be chosen over the build's. */
class InstalledCopy
{
public:
    InstalledCopy()
    {
        const juce::File built (ORVANE_LV2_BUNDLE);
        bundle.createDirectory();
        built.getChildFile ("manifest.ttl").copyFileTo (bundle.getChildFile ("manifest.ttl"));
        bundle.getChildFile ("dsp.ttl").replaceWithText (built.getChildFile ("dsp.ttl").loadFileAsString()
                                                             .replace ("lv2:minorVersion 0", "lv2:minorVersion 99")
                                                             .replace ("\"Orvane Dynamic EQ\"", "\"" + name + "\""));
    }

    ~InstalledCopy() { bundle.deleteRecursively(); }

    const juce::String name { "Orvane Dynamic EQ (old copy)" };
    const juce::File bundle { juce::File ("~/.lv2/Orvane Dynamic EQ old.lv2") };
};

TEST (BuiltLv2Bundle, AnotherInstalledCopyFailsAtOnceNamingIt)
{
    ASSERT_TRUE (orvane::host::BuiltLv2Bundle::linkIntoHome());
    InstalledCopy copy;

    {
        // What a host does without the check: the old copy's description stands for the plug-in.
        juce::LV2PluginFormat plainHost;
        juce::OwnedArray<juce::PluginDescription> found;
        plainHost.findAllTypesForFile (found, ORVANE_LV2_URI);
        ASSERT_EQ (found.size(), 1);
        ASSERT_EQ (found[0]->name, copy.name) << "the fixture no longer stands in for the build's bundle";
    }

    HostedPlugin host ("LV2");
    EXPECT_FALSE (host.wasFound());
    EXPECT_TRUE (host.getProblem().contains (copy.bundle.getFullPathName())) << host.getProblem();
    EXPECT_TRUE (host.getProblem().contains ("Remove it")) << host.getProblem();

    juce::String error;
    EXPECT_EQ (host.createInstance (error), nullptr);
    EXPECT_EQ (error, host.getProblem());
}
} // namespace
} // namespace built_lv2_bundle_test
