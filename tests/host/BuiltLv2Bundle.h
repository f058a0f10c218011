#pragma once

#include <juce_core/juce_core.h>

namespace orvane::host
{
/** The LV2 bundle this build made, as the test host's LV2 library is to find it.

    JUCE's LV2 hosting loads ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2 when its format object is
    made, and a second load (a search of the build folder) makes the LV2 library it bundles create
    each plug-in class of the LV2 core and extension bundles found there again, without freeing the
    copies.
    So the build's bundle is linked into ~/.lv2 of the test process's own home first, and the one
    load finds it there.

    The LV2 library keeps one copy of a plug-in URI: another copy in those folders would either be
    chosen instead of the build's (a newer version, or the first one listed) or have its manifest
    mixed into the build's description. Such a copy is named, so that a test fails at once instead
    of testing something the build did not make. */
class BuiltLv2Bundle
{
public:
    /** Links the built bundle into ~/.lv2 of the current home; false when that could not be done. */
    static bool linkIntoHome();

    /** Bundles in these folders, other than the build's, whose manifest declares the plug-in. */
    static juce::Array<juce::File> otherCopies (const juce::FileSearchPath& folders);

    /** Why the tests cannot go on with these copies installed, and what to do about it. */
    static juce::String describeOtherCopies (const juce::Array<juce::File>& copies);
};
} // namespace orvane::host
