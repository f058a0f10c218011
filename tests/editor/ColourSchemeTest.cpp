/*
 * Tests colour-scheme files and the scheme selection against a throwaway product folder. SetUp
 * gives each test a fresh temporary product directory with the schemes folder inside it, and
 * TearDown deletes both. The tests cover listing scheme names, mapping a name only to a file
 * directly in the schemes folder, reading the eight colour keys, the reasons a file is refused,
 * the shipped schemes, and reading and writing the selection held in Settings.xml.
 */
#include "ColourScheme.h"

#include <gtest/gtest.h>

namespace
{
class ColourSchemeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks a name in the system temp folder, so the folder is created
        // here and each test starts empty.
        product = juce::File::createTempFile ("scheme-product");
        product.createDirectory();
        // The schemes folder's place inside the product comes from schemesFolderIn rather than a
        // fixed path, so these tests follow wherever it puts it.
        schemes = ColourScheme::schemesFolderIn (product);
        schemes.createDirectory();
    }

    // Deleting the product also removes the schemes folder and any Settings.xml a test wrote.
    void TearDown() override { product.deleteRecursively(); }

    void writeSettings (const juce::String& text) const
    {
        // readSelection and writeSelection both work on this file in the product folder, as the
        // last test reads it back byte for byte.
        product.getChildFile ("Settings.xml").replaceWithText (text);
    }

    juce::File product, schemes;
};

juce::File shipped (const char* name)
{
    // Reads the shipped schemes from the source tree, so the build must define ORVANE_SOURCE_DIR.
    return juce::File (ORVANE_SOURCE_DIR).getChildFile ("resources/ColourSchemes").getChildFile (name);
}
} // namespace

TEST_F (ColourSchemeFiles, ListsOnlyMatchingFilesDirectlyInTheFolder)
{
    // Two matching files, a wrong extension, a directory whose name matches the pattern and a file
    // one level down: only the first two count.
    schemes.getChildFile ("Dark.xml").replaceWithText ("<a/>");
    schemes.getChildFile ("My.Scheme.xml").replaceWithText ("<a/>");
    schemes.getChildFile ("notes.txt").replaceWithText ("x");
    schemes.getChildFile ("Folder.xml").createDirectory();
    schemes.getChildFile ("sub").getChildFile ("Nested.xml").create();

    // Seeding "stale" shows that a listing of an existing folder replaces the list's contents
    // rather than adding to them.
    juce::StringArray names { "stale" };
    listFileNames (schemes, names, "*.xml");
    // The listing order is not part of the contract, so the result is sorted before it is
    // compared.
    names.sortNatural();
    // Only the last extension is stripped, so "My.Scheme" keeps its inner dot.
    EXPECT_EQ (names, juce::StringArray ({ "Dark", "My.Scheme" }));

    // A folder that is not there leaves the list as it was.
    juce::StringArray kept { "kept" };
    listFileNames (schemes.getChildFile ("missing"), kept, "*.xml");
    listFileNames (schemes.getChildFile ("notes.txt"), kept, "*.xml");
    // A default juce::File is treated like a missing folder.
    listFileNames (juce::File(), kept, "*.xml");
    EXPECT_EQ (kept, juce::StringArray ({ "kept" }));
}

TEST_F (ColourSchemeFiles, ANameOnlyEverReachesAFileDirectlyInTheFolder)
{
    struct Case { const char* name; bool inside; };
    // An empty name still maps inside the folder, to ".xml"; any separator, a parent step or a
    // home-folder "~" is refused.
    for (const auto& c : { Case { "Dynamic", true }, Case { "My.Scheme", true }, Case { "", true },
                           Case { "..", true }, // "...xml" is a name of its own in the folder
                           Case { "../x", false }, Case { "../../Settings", false }, Case { "sub/x", false },
                           Case { "a\\b", false }, Case { "/etc/passwd", false }, Case { "~/x", false },
                           Case { "~", false } })
    {
        // fileFor signals a refused name with a default juce::File.
        const auto file = ColourScheme::fileFor (schemes, c.name);
        EXPECT_EQ (file != juce::File(), c.inside) << c.name;
        if (c.inside)
        {
            // Checking the parent, not just that the path starts with the folder, rules out names
            // that would land in a subfolder.
            EXPECT_EQ (file.getParentDirectory(), schemes) << c.name;
        }
    }

    // Even a file that exists outside is not read through such a name.
    product.getChildFile ("x.xml").replaceWithText ("<S Background=\"ffff0000\"/>");
    // product/x.xml holds a valid key, so load must refuse the name itself rather than fail to
    // find the file.
    EXPECT_FALSE (ColourScheme::load (schemes, "../x").has_value());
}

TEST_F (ColourSchemeFiles, ReadsEveryKeyAndMissingKeysAsTransparentBlack)
{
    // The root tag is ignored, a leading '#' is accepted, and alpha is kept as written (0x80 and
    // 0x40 below).
    schemes.getChildFile ("Full.xml").replaceWithText (
        "<Anything Background=\"ff010203\" EQLine=\"#ff040506\" GridLines=\"80070809\" FirstBand=\"ffff0000\""
        " BandMenuBackground=\"ff0a0b0c\" MainUIText=\"ff0d0e0f\" ButtonBackground=\"ff101112\" Analyser=\"40131415\"/>");
    const auto full = ColourScheme::load (schemes, "Full");
    ASSERT_TRUE (full.has_value());
    EXPECT_EQ (full->background.getARGB(), 0xff010203u);
    EXPECT_EQ (full->eqLine.getARGB(), 0xff040506u);
    EXPECT_EQ (full->gridLines.getARGB(), 0x80070809u);
    EXPECT_EQ (full->firstBand.getARGB(), 0xffff0000u);
    EXPECT_EQ (full->bandMenuBackground.getARGB(), 0xff0a0b0cu);
    EXPECT_EQ (full->mainUIText.getARGB(), 0xff0d0e0fu);
    EXPECT_EQ (full->buttonBackground.getARGB(), 0xff101112u);
    EXPECT_EQ (full->analyser.getARGB(), 0x40131415u);

    schemes.getChildFile ("NoGrid.xml").replaceWithText ("<S Background=\"ff010203\" gridlines=\"ffffffff\"/>");
    const auto noGrid = ColourScheme::load (schemes, "NoGrid");
    ASSERT_TRUE (noGrid.has_value());
    EXPECT_EQ (noGrid->background.getARGB(), 0xff010203u);
    // "gridlines" differs from the key only in case, so it is ignored and the colour stays at
    // zero.
    EXPECT_EQ (noGrid->gridLines.getARGB(), 0u); // names match case and all
}

TEST_F (ColourSchemeFiles, AFileThatIsMissingHostileOrWithoutKeysIsNoSchemeAndSaysWhy)
{
    schemes.getChildFile ("Text.xml").replaceWithText ("Background=ff000000");
    // The DOCTYPE alone makes the file refused, even though its root element has a valid key.
    schemes.getChildFile ("Dtd.xml").replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE S SYSTEM \"/dev/zero\"><S Background=\"ff000000\"/>");
    schemes.getChildFile ("Cut.xml").replaceWithText ("<S Background=\"ff000000\"");
    // Every colour would be transparent black: the whole editor would go dark.
    schemes.getChildFile ("NoKeys.xml").replaceWithText ("<x/>");
    // ButtonOn is not one of the eight keys and "background" has the wrong case, so no key is
    // found.
    schemes.getChildFile ("OnlyButtonOn.xml").replaceWithText ("<S ButtonOn=\"ffffffff\" background=\"ff101010\"/>");

    struct Case { const char* name; const char* why; };
    // Only a phrase of each reason is checked, so the rest of the wording may change.
    for (const auto& c : { Case { "Missing", "the file is not there" }, Case { "Text", "it is not XML" },
                           Case { "Dtd", "document type" }, Case { "Cut", "its XML ends too soon" },
                           Case { "NoKeys", "none of the colour keys" }, Case { "OnlyButtonOn", "none of the colour keys" },
                           Case { "../Cut", "not a file in the ColourSchemes folder" } })
    {
        juce::String whyNot;
        // The optional third argument receives the reason a load failed.
        EXPECT_FALSE (ColourScheme::load (schemes, c.name, &whyNot).has_value()) << c.name;
        EXPECT_TRUE (whyNot.contains (c.why)) << c.name << ": " << whyNot;
    }

    // One key is enough; the others are transparent.
    schemes.getChildFile ("OneKey.xml").replaceWithText ("<x Analyser=\"ff102030\"/>");
    // Pre-filling "stale" shows that a successful load clears the reason to empty.
    juce::String whyNot = "stale";
    const auto oneKey = ColourScheme::load (schemes, "OneKey", &whyNot);
    ASSERT_TRUE (oneKey.has_value());
    EXPECT_EQ (oneKey->analyser.getARGB(), 0xff102030u);
    EXPECT_EQ (oneKey->background.getARGB(), 0u);
    EXPECT_EQ (whyNot, "");
}

TEST_F (ColourSchemeFiles, TheShippedSchemesCarryAllEightKeysOpaque)
{
    for (const auto* name : { "Dynamic.xml", "Dark.xml" })
    {
        const auto file = shipped (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr) << name;
        // All eight keys are checked in the raw XML because load accepts a file with just one of
        // them.
        for (const auto* key : { ColourScheme::backgroundKey, ColourScheme::eqLineKey, ColourScheme::gridLinesKey,
                                 ColourScheme::firstBandKey, ColourScheme::bandMenuBackgroundKey,
                                 ColourScheme::mainUITextKey, ColourScheme::buttonBackgroundKey, ColourScheme::analyserKey })
            EXPECT_TRUE (xml->hasAttribute (key)) << name << " " << key;

        // The shipped files are loaded the same way as a user's scheme: by folder and name without
        // extension.
        const auto scheme = ColourScheme::load (file.getParentDirectory(), file.getFileNameWithoutExtension());
        ASSERT_TRUE (scheme.has_value());
        EXPECT_TRUE (scheme->background.isOpaque()) << name;
        EXPECT_TRUE (scheme->mainUIText.isOpaque()) << name;
    }
}

TEST_F (ColourSchemeFiles, TheSelectionFileNamesASchemeByItsFileName)
{
    // With no Settings.xml there is no selection at all, unlike a file that lacks the attribute.
    EXPECT_FALSE (ColourScheme::readSelection (product).has_value()); // no file

    struct Case { const char* text; const char* name; };
    // A missing attribute selects "Dynamic", a value without ".xml" yields an empty name, and
    // "../x" is returned untouched, leaving its refusal to fileFor as tested above.
    for (const auto& c : { Case { "<EQSettings ColourScheme=\"Dark.xml\"/>", "Dark" },
                           Case { "<Other ColourScheme=\"Dark.xml\"/>", "Dark" }, // the tag is not looked at
                           Case { "<EQSettings/>", "Dynamic" },
                           Case { "<EQSettings ColourScheme=\"Dynamic\"/>", "" },
                           Case { "<EQSettings ColourScheme=\".xml\"/>", "" },
                           Case { "<EQSettings ColourScheme=\"My.Scheme.xml\"/>", "My.Scheme" },
                           Case { "<EQSettings ColourScheme=\"../x.xml\"/>", "../x" } })
    {
        writeSettings (c.text);
        const auto name = ColourScheme::readSelection (product);
        ASSERT_TRUE (name.has_value()) << c.text;
        EXPECT_EQ (*name, c.name) << c.text;
    }

    // Text that is not XML gives no selection rather than the "Dynamic" default.
    writeSettings ("ColourScheme=Dark.xml");
    EXPECT_FALSE (ColourScheme::readSelection (product).has_value());
}

TEST_F (ColourSchemeFiles, TheSelectionIsWrittenWhole)
{
    // The Extra attribute is there to show that writing replaces the whole file instead of editing
    // it.
    writeSettings ("<EQSettings ColourScheme=\"Old.xml\" Extra=\"1\"/>");
    ASSERT_TRUE (ColourScheme::writeSelection (product, "My.Scheme.xml"));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (product.getChildFile ("Settings.xml").loadFileAsData (bytes));
    // Exact bytes: the XML declaration, CRLF line ends with a blank line, and only the
    // ColourScheme attribute kept.
    EXPECT_EQ (bytes.toString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<EQSettings ColourScheme=\"My.Scheme.xml\"/>\r\n");
    EXPECT_EQ (*ColourScheme::readSelection (product), "My.Scheme");
}
