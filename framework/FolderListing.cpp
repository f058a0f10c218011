/*
 * Fills a string array with the files, or the subfolder names, found directly inside one folder,
 * and clears the array only after the folder has passed the check.
 */
#include "FolderListing.h"

namespace orvane
{

namespace
{
bool isListableFolder (const juce::File& folder)
{
    // The empty path is refused before isDirectory is asked, so a default-constructed File lists
    // nothing.
    return folder.getFullPathName().isNotEmpty() && folder.isDirectory();
}

juce::Array<juce::File> findSubfolders (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findDirectories, false, "*");
}

void appendMatchingFiles (const juce::File& folder, juce::StringArray& results, const juce::String& wildcard)
{
    // Only files are tested against the wildcard; directories whose names match it are never
    // added.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, wildcard))
        results.add (file.getFullPathName());
}
} // namespace

void listFilesInFolder (const juce::File& folder, juce::StringArray& results, const juce::String& wildcard,
                        bool topFolderOnly)
{
    if (! isListableFolder (folder))
        return;

    results.clearQuick();

    if (! topFolderOnly)
    {
        // The directories as found, not rebuilt from their names, whatever characters those hold.
        for (const auto& subfolder : findSubfolders (folder))
            appendMatchingFiles (subfolder, results, wildcard);
    }

    // Appended after the loop, so the top folder's own files come after every subfolder's files.
    appendMatchingFiles (folder, results, wildcard);
}

void listSubfolders (const juce::File& folder, juce::StringArray& results)
{
    if (! isListableFolder (folder))
        return;

    results.clearQuick();

    for (const auto& directory : findSubfolders (folder))
        results.add (directory.getFileName());
}

} // namespace orvane
