/*
 * Links the build's LV2 bundle into ~/.lv2 and finds other bundles in given folders whose manifest
 * declares the plug-in's URI, skipping the build's own bundle or a link to it. describeOtherCopies
 * turns that list into a message naming each copy and the folders to clear.
 */
#include "BuiltLv2Bundle.h"

#include "PluginPaths.h"

namespace orvane::host
{
namespace
{
juce::File builtBundle() { return juce::File (ORVANE_LV2_BUNDLE); }

juce::File linkInHome() { return juce::File ("~/.lv2").getChildFile (builtBundle().getFileName()); }

bool isTheBuiltBundle (const juce::File& bundle)
{
    // A file that is no link is its own target.
    return bundle.getLinkedTarget() == builtBundle();
}
} // namespace

bool BuiltLv2Bundle::linkIntoHome()
{
    const auto link = linkInHome();
    // Also succeeds when ~/.lv2 already exists; the link cannot be made without it.
    if (! link.getParentDirectory().createDirectory())
        return false;

    // Passing true replaces an existing link of that name, so repeated runs relink.
    return builtBundle().createSymbolicLink (link, true);
}

juce::Array<juce::File> BuiltLv2Bundle::otherCopies (const juce::FileSearchPath& folders)
{
    // Every manifest JUCE writes for this plug-in names its URI in full.
    const juce::String declaration = "<" ORVANE_LV2_URI ">";
    juce::Array<juce::File> copies;

    for (int i = 0; i < folders.getNumPaths(); ++i)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folders[i], false, "*", juce::File::findDirectories))
        {
            const auto bundle = entry.getFile();
            // Skips the home link, which resolves to the build's bundle.
            if (isTheBuiltBundle (bundle))
                continue;

            // A bundle without a manifest reads as empty text and is not counted.
            if (bundle.getChildFile ("manifest.ttl").loadFileAsString().contains (declaration))
                copies.add (bundle);
        }
    }

    return copies;
}

juce::String BuiltLv2Bundle::describeOtherCopies (const juce::Array<juce::File>& copies)
{
    juce::StringArray paths, folders;
    for (const auto& copy : copies)
    {
        paths.add (copy.getFullPathName());
        // Two copies in ~/.lv2 name that folder once.
        folders.addIfNotAlreadyThere (copy.getParentDirectory().getFullPathName());
    }

    return "another copy of the plug-in (" ORVANE_LV2_URI ") is installed where LV2 hosts look: "
           + paths.joinIntoString (", ")
           + ". An LV2 host loads one copy of a plug-in, so these tests could test that copy instead of "
             "the bundle this build made (" ORVANE_LV2_BUNDLE "). Remove it, or move it out of "
           + folders.joinIntoString (" and ") + ", and run the tests again.";
}
} // namespace orvane::host
