/*
 * Copies the colour schemes embedded in the binary into the product folder's schemes folder, then
 * writes a selection file. Only files that are absent are written, so anything a user has edited
 * or added is kept.
 */
#include "ShippedSchemes.h"

#include "ColourScheme.h"

#include <BinaryData.h>

void ShippedSchemes::installMissing (const juce::File& productFolder)
{
    // With no path, or a path that is not an existing folder, nothing is written, not even the
    // schemes folder.
    if (productFolder.getFullPathName().isEmpty() || ! productFolder.isDirectory())
        return;

    const auto schemes = ColourScheme::schemesFolderIn (productFolder);
    // If the schemes folder can't be made, the install stops before the selection file is written.
    if (! schemes.isDirectory() && ! schemes.createDirectory())
        return;

    struct Shipped { const char* fileName; const char* data; int size; };
    for (const auto& s : { Shipped { "Dynamic.xml", OrvaneBinaryData::Dynamic_xml, OrvaneBinaryData::Dynamic_xmlSize },
                           Shipped { "Dark.xml", OrvaneBinaryData::Dark_xml, OrvaneBinaryData::Dark_xmlSize } })
    {
        // Written through a temporary file: another instance starting at the same time never reads half a scheme.
        const auto file = schemes.getChildFile (s.fileName);
        // An existing file is never overwritten, even if its content differs from the shipped
        // data.
        if (! file.exists())
            file.replaceWithData (s.data, (size_t) s.size);
    }

    if (! productFolder.getChildFile (ColourScheme::selectionFileName).exists())
        ColourScheme::writeSelection (productFolder, ColourScheme::fallbackSelection);
}
