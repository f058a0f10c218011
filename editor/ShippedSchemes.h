#pragma once

#include <juce_core/juce_core.h>

/** The colour schemes that come with the plug-in. They travel inside its binary, so that a plug-in
    copied into a host's folder by hand, or used by another user, opens in the look it ships with. */
struct ShippedSchemes
{
    /** Writes each shipped scheme that the data folder's "ColourSchemes" lacks, and a
        "Settings.xml" that selects the default scheme when there is none. A file that exists is
        never replaced, whatever it holds; a folder that cannot be written is left as it is. */
    static void installMissing (const juce::File& productFolder);
};
