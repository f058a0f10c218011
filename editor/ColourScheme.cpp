/*
 * Reads and writes the colour scheme files and the selection file that names the scheme in use.
 * fileFor keeps a name inside the schemes folder, and load builds a scheme from that one file
 * through the XML reader. readSelection and writeSelection pass the chosen name through
 * "Settings.xml" by its "ColourScheme" attribute. listFileNames gathers the names a caller can
 * offer.
 */
#include "ColourScheme.h"

#include "SafeXmlReader.h"

#include <algorithm>
#include <iterator>

void listFileNames (const juce::File& folder, juce::StringArray& names, const juce::String& wildcard)
{
    // The checks come before clear(), so a folder that cannot be read leaves the caller's earlier
    // list in place.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory() || ! folder.hasReadAccess())
        return;

    names.clear();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, juce::File::findFiles))
        names.add (entry.getFile().getFileNameWithoutExtension());
}

juce::File ColourScheme::fileFor (const juce::File& schemesFolder, const juce::String& name)
{
    const auto fileName = name + ".xml";

    // Separators, a leading '~' and absolute paths are refused before any path is built from the
    // name.
    if (name.containsAnyOf ("/\\") || name.startsWithChar ('~') || juce::File::isAbsolutePath (name))
        return {};

    const auto file = schemesFolder.getChildFile (fileName);

    // This second check compares the result itself: any name that getChildFile places elsewhere,
    // or spells differently from name + ".xml", is refused.
    if (file.getParentDirectory() != schemesFolder || file.getFileName() != fileName)
        return {};

    return file;
}

std::optional<ColourScheme> ColourScheme::load (const juce::File& schemesFolder, const juce::String& name, juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& reason) -> std::optional<ColourScheme>
    {
        if (whyNot != nullptr)
            *whyNot = reason;
        return std::nullopt;
    };

    const auto file = fileFor (schemesFolder, name);
    // An empty File is fileFor's refusal, not a missing file; the reader below reports files that
    // are absent.
    if (file == juce::File())
        return fail ("it is not a file in the ColourSchemes folder");

    juce::String error;
    const auto xml = orvane::SafeXmlReader::parseFile (file, &error);
    if (xml == nullptr)
        return fail (error);

    const char* const keys[] = { backgroundKey, eqLineKey, gridLinesKey, firstBandKey,
                                 bandMenuBackgroundKey, mainUITextKey, buttonBackgroundKey, analyserKey };
    // One key is enough to accept the file, and the keys it lacks come out as transparent black.
    if (std::none_of (std::begin (keys), std::end (keys), [&xml] (const char* key) { return xml->hasAttribute (key); }))
        return fail ("it has none of the colour keys");

    const auto colour = [&xml] (const char* key) { return juce::Colour::fromString (xml->getStringAttribute (key)); };

    ColourScheme scheme;
    scheme.background = colour (backgroundKey);
    scheme.eqLine = colour (eqLineKey);
    scheme.gridLines = colour (gridLinesKey);
    scheme.firstBand = colour (firstBandKey);
    scheme.bandMenuBackground = colour (bandMenuBackgroundKey);
    scheme.mainUIText = colour (mainUITextKey);
    scheme.buttonBackground = colour (buttonBackgroundKey);
    scheme.analyser = colour (analyserKey);

    // Success also empties whyNot, so a reason left by an earlier failed call is not read as this
    // one's.
    if (whyNot != nullptr)
        whyNot->clear();
    return scheme;
}

std::optional<juce::String> ColourScheme::readSelection (const juce::File& productFolder)
{
    const auto xml = orvane::SafeXmlReader::parseFile (productFolder.getChildFile (selectionFileName));
    if (xml == nullptr)
        return std::nullopt;

    const auto value = xml->getStringAttribute ("ColourScheme", fallbackSelection);
    // The name is cut at the last dot. "Dynamic.xml" has its dot at 7 and gives "Dynamic",
    // "a.b.xml" gives "a.b", and ".xml" (dot at 0) gives an empty name.
    const int dot = value.lastIndexOfChar ('.');
    return dot > 0 ? value.substring (0, dot) : juce::String();
}

bool ColourScheme::writeSelection (const juce::File& productFolder, const juce::String& fileName)
{
    // Only the one attribute is written, so anything else the old file held is gone.
    juce::XmlElement settings ("EQSettings");
    settings.setAttribute ("ColourScheme", fileName);
    return settings.writeTo (productFolder.getChildFile (selectionFileName));
}
