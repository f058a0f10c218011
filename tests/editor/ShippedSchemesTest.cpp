/*
 * Opens the editor on the fixture's data folder and checks what it writes there and what it shows:
 * copies of the shipped colour schemes under ColourSchemes, a Settings.xml that selects
 * Dynamic.xml, and the panel's fill colour, scheme name and scheme list. Shipped files are read
 * from the source tree and compared byte for byte. The three cases are an empty folder, a folder
 * already holding the user's own files, and a folder where nothing can be written.
 */
#include "EditorFixture.h"

#include "ShippedSchemes.h"

namespace shipped_schemes_test
{
using namespace orvane::test;

namespace
{
class ShippedSchemesTest : public EditorFixture
{
protected:
    juce::File schemes() const { return folder().getChildFile ("ColourSchemes"); }
    juce::File settings() const { return folder().getChildFile ("Settings.xml"); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Resolves against ORVANE_SOURCE_DIR, so the expected bytes come from the resources in the
    // source tree.
    static juce::File shipped (const char* name)
    {
        return juce::File (ORVANE_SOURCE_DIR).getChildFile ("resources/ColourSchemes").getChildFile (name);
    }

    // What the install step of `make run` used to write for a first start.
    const juce::String defaultSelection { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<EQSettings ColourScheme=\"Dynamic.xml\"/>\r\n" };
    const juce::Colour dynamicBackground { 0xff0b1a24 };
    const juce::Colour constructionFill { 0xff020705 };
};
} // namespace

TEST_F (ShippedSchemesTest, AnEmptyDataFolderOpensInTheShippedLook)
{
    // Precondition: the folder starts empty, so every file checked below was written by opening
    // the editor.
    ASSERT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    auto& e = openEditor();
    auto& eq = panel();

    for (const auto* name : { "Dynamic.xml", "Dark.xml" })
        EXPECT_EQ (bytesOf (schemes().getChildFile (name)), bytesOf (shipped (name))) << name;
    EXPECT_EQ (bytesOf (settings()).toString(), defaultSelection);

    EXPECT_EQ (eq.fillColour, dynamicBackground);
    EXPECT_EQ (eq.currentSchemeName, "Dynamic");
    // Names appear without the .xml extension, and the ids follow list order from 1, so Dynamic,
    // listed second, is the id 2 waited for below.
    ASSERT_EQ (eq.schemeComboBox.getNumItems(), 2);
    EXPECT_EQ (eq.schemeComboBox.getItemText (0), "Dark");
    EXPECT_EQ (eq.schemeComboBox.getItemText (1), "Dynamic");
    // Waited for rather than read once, since the selection need not be in place when openEditor
    // returns.
    pumpUntil ([&eq] { return eq.schemeComboBox.getSelectedId() == 2; }, "the box to select the start-up scheme");

    writeSnapshot (e, "editor-first-start");
}

TEST_F (ShippedSchemesTest, TheUsersOwnFilesAreNeverReplaced)
{
    schemes().createDirectory();
    const auto ownDynamic = juce::String ("<Mine Background=\"ff112233\"/>");
    schemes().getChildFile ("Dynamic.xml").replaceWithText (ownDynamic);
    const auto ownSettings = juce::String ("<EQSettings ColourScheme=\"Dynamic.xml\" Note=\"mine\"/>");
    settings().replaceWithText (ownSettings);

    openEditor();

    EXPECT_EQ (schemes().getChildFile ("Dynamic.xml").loadFileAsString(), ownDynamic);
    EXPECT_EQ (bytesOf (schemes().getChildFile ("Dark.xml")), bytesOf (shipped ("Dark.xml"))); // the one missing
    // The fill comes from the Background attribute of the user's Dynamic.xml, even though its root
    // element is named Mine.
    EXPECT_EQ (panel().fillColour, juce::Colour (0xff112233));
    closeEditor();

    // A selection of the user's own, even one that names no scheme, stays as it is; meanwhile the
    // editor shows the default scheme, which is the user's own file too.
    settings().replaceWithText ("<EQSettings ColourScheme=\"Gone.xml\"/>");
    // Removed again, so this open shows a missing scheme being copied back on a later start and
    // not only on the first.
    schemes().getChildFile ("Dark.xml").deleteFile();
    openEditor();
    EXPECT_EQ (settings().loadFileAsString(), "<EQSettings ColourScheme=\"Gone.xml\"/>");
    EXPECT_EQ (panel().fillColour, juce::Colour (0xff112233));
    EXPECT_TRUE (schemes().getChildFile ("Dark.xml").existsAsFile());
}

TEST_F (ShippedSchemesTest, AFolderThatCannotBeWrittenKeepsTheConstructionColours)
{
    // Running as root, permissions would not stop the writes: a plain file where a folder should be
    // stops them for anybody.
    struct Case { const char* what; juce::File plainFile; };
    // The first case blocks only the ColourSchemes folder; the second makes the data folder itself
    // a plain file.
    for (const auto& c : { Case { "the schemes folder", schemes() }, Case { "the data folder", folder() } })
    {
        SCOPED_TRACE (c.what);
        folder().deleteRecursively();
        // When the data folder is the plain file, it must not exist as a directory first, or the
        // write below fails.
        if (c.plainFile != folder())
            folder().createDirectory();
        ASSERT_TRUE (c.plainFile.replaceWithText ("not a folder"));

        openEditor();
        EXPECT_EQ (panel().fillColour, constructionFill);
        EXPECT_FALSE (panel().display.isColourSpecified (EQDisplay::backgroundColourId));
        EXPECT_EQ (panel().schemeComboBox.getNumItems(), 0);
        EXPECT_EQ (c.plainFile.loadFileAsString(), "not a folder");
        EXPECT_FALSE (settings().exists());
        closeEditor();
    }
    // The last case leaves the data folder as a plain file, which deleteFile removes.
    folder().deleteFile();
}
} // namespace shipped_schemes_test
