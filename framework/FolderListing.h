#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** The full paths of the files matching wildcard directly inside folder and, unless topFolderOnly,
    first those directly inside each of its subfolders (one level, subfolder by subfolder). A folder
    that is missing or not a directory leaves results as they were. */
void listFilesInFolder (const juce::File& folder, juce::StringArray& results, const juce::String& wildcard,
                        bool topFolderOnly);

/** The names (not paths) of the directories directly inside folder, in the file system's order;
    results stay as they were when folder is missing or not a directory. */
void listSubfolders (const juce::File& folder, juce::StringArray& results);

} // namespace orvane
