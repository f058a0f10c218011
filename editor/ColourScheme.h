#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Appends the names (without extension) of the files directly in folder that match wildcard, after
    emptying names; a folder that is missing, not a folder or unreadable leaves names as they were. */
void listFileNames (const juce::File& folder, juce::StringArray& names, const juce::String& wildcard);

/** One colour scheme file of the data folder's "ColourSchemes" folder, and the selection file
    "Settings.xml" that names the scheme in use. Both are outside input: they are read without
    following anything they name, and a scheme name can only ever reach a file directly inside the
    schemes folder. */
struct ColourScheme
{
    static constexpr auto backgroundKey = "Background";
    static constexpr auto eqLineKey = "EQLine";
    static constexpr auto gridLinesKey = "GridLines";
    static constexpr auto firstBandKey = "FirstBand";
    static constexpr auto bandMenuBackgroundKey = "BandMenuBackground";
    static constexpr auto mainUITextKey = "MainUIText";
    static constexpr auto buttonBackgroundKey = "ButtonBackground";
    static constexpr auto analyserKey = "Analyser";
    static constexpr auto buttonOnKey = "ButtonOn";

    static constexpr auto selectionFileName = "Settings.xml";
    static constexpr auto fallbackSelection = "Dynamic.xml";
    /** The shipped scheme the editor falls back on, the name of fallbackSelection. */
    static constexpr auto fallbackSchemeName = "Dynamic";

    /** A missing key reads as transparent black. */
    juce::Colour background, eqLine, gridLines, firstBand, bandMenuBackground, mainUIText, buttonBackground, analyser;

    static juce::File schemesFolderIn (const juce::File& productFolder) { return productFolder.getChildFile ("ColourSchemes"); }

    /** The scheme file of a name, or an empty File when name + ".xml" would not lie directly in the
        folder (a separator, "..", an absolute or home path). */
    static juce::File fileFor (const juce::File& schemesFolder, const juce::String& name);

    /** The scheme of that name, or nothing when its file is missing, unsafe or does not parse, or
        when it carries none of the eight keys (it would turn the whole editor transparent black);
        whyNot, when given, then receives the reason in words. */
    static std::optional<ColourScheme> load (const juce::File& schemesFolder, const juce::String& name,
                                             juce::String* whyNot = nullptr);

    /** The scheme name "Settings.xml" selects (its "ColourScheme" value up to the last dot; "Dynamic"
        when the attribute is missing; empty for a value without a dot or with only a leading one),
        or nothing when the file is missing or does not parse. */
    static std::optional<juce::String> readSelection (const juce::File& productFolder);

    /** Replaces "Settings.xml" whole with the selection of fileName; on failure the old file stays. */
    static bool writeSelection (const juce::File& productFolder, const juce::String& fileName);
};
