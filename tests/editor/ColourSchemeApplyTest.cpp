/*
 * Tests how the editor picks, applies and records colour schemes from the ColourSchemes folder. It
 * covers start-up from Settings.xml, picks in the scheme box, unusable files reported by a notice,
 * band hues and the order of the box. Each test writes scheme files and Settings.xml under the
 * fixture's folder, opens the editor and pumps messages until the plug-in state settles. It then
 * checks the panel's colours, the box, the notice and the exact bytes of Settings.xml. Looping
 * tests rewrite their files and close the editor on every pass, so no case sees another's state.
 */
#include "EditorFixture.h"

#include "orvaneDefaultLookAndFeel.h"
#include "SafeXmlReader.h"

#include <sys/stat.h>
#include <vector>

namespace colour_scheme_apply_test
{
using namespace orvane::test;

namespace
{
class SchemeApplication : public EditorFixture
{
protected:
    juce::File settings() const { return folder().getChildFile ("Settings.xml"); }
    juce::File schemes() const { return folder().getChildFile ("ColourSchemes"); }

    // Reads raw bytes, so comparisons also catch the XML declaration and the line endings.
    juce::String settingsBytes() const
    {
        juce::MemoryBlock bytes;
        settings().loadFileAsData (bytes);
        return bytes.toString();
    }

    static juce::String selectionText (const juce::String& fileName)
    {
        // The exact text the editor records for a selection: a declaration, CRLF line ends, a
        // blank line and one attribute.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<EQSettings ColourScheme=\"" + fileName + "\"/>\r\n";
    }

    // The shipped Dynamic background, and the editor's own fill when no scheme applies (see the
    // "not XML" case).
    const juce::Colour dynamicBackground { 0xff0b1a24 };
    const juce::Colour constructionFill { 0xff020705 };
};
} // namespace

TEST_F (SchemeApplication, StartUpFollowsTheSelectionFileOrShowsTheShippedDefault)
{
    struct Case
    {
        const char* what;
        const char* settingsText; // null: no file
        const char* shown;        // the scheme whose colours show; null: the editor's own
        juce::uint32 fill;
        bool recorded;            // false: Settings.xml stays as it was
        const char* noticeNames;  // the file a notice names; null: no notice
    };

    // Names lacking ".xml", missing files, paths out of the folder and keyless files fall back to
    // Dynamic, show a notice and leave Settings.xml as written. "My.Scheme.xml" shows that a name
    // may contain further dots. Text that is not XML keeps the editor's own colours without a
    // notice.
    const Case cases[] = {
        { "no Settings.xml: the shipped default is selected", nullptr, "Dynamic", 0xff0b1a24, true, nullptr },
        { "no attribute", "<EQSettings/>", "Dynamic", 0xff0b1a24, true, nullptr },
        { "a name with two dots", "<EQSettings ColourScheme=\"My.Scheme.xml\"/>", "My.Scheme", 0xff405060, true, nullptr },
        { "a name without a dot", "<EQSettings ColourScheme=\"Dynamic\"/>", "Dynamic", 0xff0b1a24, false, ".xml" },
        { "a scheme that is gone", "<EQSettings ColourScheme=\"Gone.xml\"/>", "Dynamic", 0xff0b1a24, false, "Gone.xml" },
        { "a path out of the folder", "<EQSettings ColourScheme=\"../x.xml\"/>", "Dynamic", 0xff0b1a24, false, "../x.xml" },
        { "a scheme without keys", "<EQSettings ColourScheme=\"NoKeys.xml\"/>", "Dynamic", 0xff0b1a24, false, "NoKeys.xml" },
        { "the shipped default itself without keys", "<EQSettings ColourScheme=\"Dynamic.xml\"/>", nullptr, 0xff020705, false, "Dynamic.xml" },
        { "not XML", "ColourScheme=Dark.xml", nullptr, 0xff020705, false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reinstalled on every pass, because an earlier case may have replaced Dynamic.xml with a
        // keyless file.
        installShippedSchemes();
        schemes().getChildFile ("My.Scheme.xml").replaceWithText ("<S Background=\"ff405060\"/>");
        schemes().getChildFile ("NoKeys.xml").replaceWithText ("<x/>");
        // A usable red scheme just outside ColourSchemes, so "../x.xml" would name a real file if
        // the path were followed.
        folder().getChildFile ("x.xml").replaceWithText ("<S Background=\"ffff0000\"/>");
        // Only the keyless-default case has both no scheme shown and a notice.
        if (c.shown == nullptr && c.noticeNames != nullptr) // nothing can stand in: the default has no keys either
            schemes().getChildFile ("Dynamic.xml").replaceWithText ("<x/>");
        // Settings.xml is deleted so the no-file case starts clean and no earlier recording
        // carries over.
        settings().deleteFile();
        if (c.settingsText != nullptr)
            settings().replaceWithText (c.settingsText);

        openEditor();
        // Settling lets queued notifications, such as the box's own, run before anything is
        // checked.
        pumpAndSettle (processor->pluginState);
        auto& eq = panel();

        EXPECT_EQ (eq.fillColour.getARGB(), c.fill);
        // Colour id 0 is specified on the display only when some scheme was applied.
        EXPECT_EQ (eq.display.isColourSpecified (0), c.shown != nullptr);
        EXPECT_EQ (eq.schemeComboBox.getText(), c.shown != nullptr ? c.shown : "");
        // With no scheme applied, the name reads "Dark" while the box shows empty text.
        EXPECT_EQ (eq.currentSchemeName, c.shown != nullptr ? c.shown : "Dark");

        if (c.recorded)
            EXPECT_EQ (settingsBytes(), selectionText (juce::String (c.shown) + ".xml"));
        else
            EXPECT_EQ (settingsBytes(), c.settingsText);

        EXPECT_EQ (eq.failureNotice.isVisible(), c.noticeNames != nullptr);
        if (c.noticeNames != nullptr)
        {
            EXPECT_EQ (eq.failureNotice.getHeading(), "Colour scheme not applied");
            // The reason begins with the offending name in quotes.
            EXPECT_TRUE (eq.failureNotice.getReason().startsWith (juce::String ("\"") + c.noticeNames + "\"")) << eq.failureNotice.getReason();
        }

        closeEditor();
    }

    // One keyless start in a real window, captured as a picture of the notice.
    installShippedSchemes();
    settings().replaceWithText ("<EQSettings ColourScheme=\"NoKeys.xml\"/>");
    openEditorWindow();
    EXPECT_TRUE (panel().failureNotice.isVisible());
    writeSnapshot (*editor, "scheme-not-applied-at-start");
}

TEST_F (SchemeApplication, TheStartUpSchemeIsAppliedASecondTimeOnceTheBoxHasSpoken)
{
    installShippedSchemes();
    settings().replaceWithText ("<EQSettings ColourScheme=\"Dark.xml\"/>");
    openEditor();

    // The first application wrote the selection; the box's own notification, still queued, applies
    // the scheme again and writes it again.
    ASSERT_EQ (settingsBytes(), selectionText ("Dark.xml"));
    // Deleting the recorded file shows that the second write comes from the box's queued
    // notification.
    settings().deleteFile();
    pumpAndSettle (processor->pluginState);
    EXPECT_EQ (settingsBytes(), selectionText ("Dark.xml"));

    // And nothing after that: the box has the item selected already.
    settings().deleteFile();
    // A further settle writes nothing, because the box already has the item selected.
    pumpAndSettle (processor->pluginState);
    EXPECT_FALSE (settings().exists());
}

TEST_F (SchemeApplication, AFullSchemeColoursDisplayPanelLookAndFeelAndLogo)
{
    schemes().createDirectory();
    // Eight keys. The alpha of MainUIText (80) and Analyser (70) must survive the apply.
    schemes().getChildFile ("Full.xml").replaceWithText (
        "<S Background=\"ff101820\" EQLine=\"ff20c0a0\" GridLines=\"ff303840\" FirstBand=\"ffff0000\""
        " BandMenuBackground=\"ff404850\" MainUIText=\"80e0d0c0\" ButtonBackground=\"ff505860\" Analyser=\"70607080\"/>");
    openEditor();
    auto& eq = panel();
    // Copied before the pick, to compare coverage afterwards.
    const auto logoBefore = eq.logoImage.createCopy();

    eq.schemeComboBox.setSelectedId (3); // what a pick in the box does (after the shipped Dark and Dynamic)
    pumpAndSettle (processor->pluginState);

    EXPECT_EQ (eq.currentSchemeName, "Full");
    EXPECT_EQ (eq.fillColour.getARGB(), 0xff101820u);
    // Display colour ids paired with the scheme keys that feed them. Ids 6 and 7 are not checked.
    const std::pair<int, juce::uint32> displayIds[] = { { 0, 0xff101820 }, { 1, 0xff20c0a0 }, { 2, 0xff303840 },
                                                        { 3, 0xffff0000 }, { 4, 0xff404850 }, { 5, 0x80e0d0c0 },
                                                        { 8, 0x70607080 } };
    for (const auto& [id, argb] : displayIds)
        EXPECT_EQ (eq.display.findColour (id).getARGB(), argb) << id;

    auto& lnf = *processor->pluginState.lookAndFeel;
    // EQLine feeds the rotary fill, the button-on colour and the accent. ButtonBackground feeds
    // the button colour. MainUIText feeds the text of toggles, labels and combo boxes.
    const std::pair<int, juce::uint32> lookAndFeelIds[] = {
        { juce::Slider::rotarySliderFillColourId, 0xff20c0a0 }, { juce::TextButton::buttonOnColourId, 0xff20c0a0 },
        { orvane::orvaneDefaultLookAndFeel::accentColourId, 0xff20c0a0 }, { juce::TextButton::buttonColourId, 0xff505860 },
        { juce::ToggleButton::textColourId, 0x80e0d0c0 }, { juce::Label::textColourId, 0x80e0d0c0 },
        { juce::ComboBox::textColourId, 0x80e0d0c0 } };
    for (const auto& [id, argb] : lookAndFeelIds)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << std::hex << id;

    // Every logo pixel takes the text colour's red, green and blue and keeps its own coverage.
    ASSERT_EQ (eq.logoImage.getWidth(), 102);
    ASSERT_EQ (eq.logoImage.getHeight(), 30);
    int covered = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 102; ++x)
        {
            const auto was = logoBefore.getPixelAt (x, y);
            const auto now = eq.logoImage.getPixelAt (x, y);
            EXPECT_EQ (now.getAlpha(), was.getAlpha());
            // Only pixels with alpha at least 64 are checked for colour, since fainter ones lose
            // more precision to premultiplied storage.
            if (was.getAlpha() >= 64)
            {
                ++covered;
                // Stored premultiplied: a faint pixel's colour comes back rounded.
                EXPECT_NEAR (now.getRed(), 0xe0, 4);
                EXPECT_NEAR (now.getGreen(), 0xd0, 4);
                EXPECT_NEAR (now.getBlue(), 0xc0, 4);
            }
        }
    // At least 200 covered pixels, so the colour check cannot pass on an empty logo.
    EXPECT_GT (covered, 200);

    EXPECT_EQ (settingsBytes(), selectionText ("Full.xml"));
}

TEST_F (SchemeApplication, AMissingKeyIsTransparentAndTheRestApplies)
{
    schemes().createDirectory();
    schemes().getChildFile ("NoGrid.xml").replaceWithText ("<S Background=\"ff101820\" EQLine=\"ff20c0a0\"/>");
    openEditor();
    auto& eq = panel();
    eq.schemeComboBox.setSelectedId (3); // after the shipped Dark and Dynamic
    pumpAndSettle (processor->pluginState);

    // The absent GridLines key gives fully transparent zero, while the keys present still apply.
    EXPECT_EQ (eq.display.findColour (2).getARGB(), 0u);
    EXPECT_EQ (eq.display.findColour (1).getARGB(), 0xff20c0a0u);
    EXPECT_EQ (eq.fillColour.getARGB(), 0xff101820u);
}

TEST_F (SchemeApplication, AChosenSchemeThatCannotBeUsedIsShownAsAFailure)
{
    installShippedSchemes();
    const juce::String fine ("<S Background=\"ff405060\" MainUIText=\"ffffffff\"/>");

    struct Case { const char* name; const char* why; };
    // Each case pairs a file name with the phrase its reason must contain.
    std::vector<Case> cases { { "Empty", "the file is empty" }, { "Junk", "the file is not UTF-8 text" },
                              { "Fifo", "it is not an ordinary file" }, { "Huge", "the file is larger than 4 MB" },
                              { "NoKeys", "none of the colour keys" }, { "Gone", "the file is not there" } };

    schemes().getChildFile ("Empty.xml").create();
    const char junk[] = "\xff\xfe\x81<S/>\x90\x01";
    schemes().getChildFile ("Junk.xml").replaceWithData (junk, sizeof (junk) - 1);
    // A named pipe carrying the .xml extension: listed in the box but not an ordinary file.
    ASSERT_EQ (mkfifo (schemes().getChildFile ("Fifo.xml").getFullPathName().toRawUTF8(), 0644), 0);
    {
        juce::FileOutputStream big (schemes().getChildFile ("Huge.xml"));
        big.writeText (fine.dropLastCharacters (2), false, false, nullptr);
        // Padding with maxFileBytes spaces pushes the file past the reader's limit while the XML
        // stays well formed, so only the size can reject it.
        big.writeRepeatedByte (' ', (size_t) orvane::SafeXmlReader::maxFileBytes);
        big.writeText ("/>", false, false, nullptr);
    }
    schemes().getChildFile ("NoKeys.xml").replaceWithText ("<x/>");
    // Gone.xml exists when the editor lists the folder and is deleted before it is picked.
    schemes().getChildFile ("Gone.xml").replaceWithText (fine); // deleted once listed

    // A file without read permission; root reads it all the same, so the case holds only for others.
    const auto locked = schemes().getChildFile ("Locked.xml");
    locked.replaceWithText (fine);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    // Probe: if this user can still open the file, the case is left out and the omission is
    // recorded as a test property.
    if (juce::FileInputStream (locked).openedOk())
        RecordProperty ("Locked", "left out: this user reads files without read permission");
    else
        cases.push_back ({ "Locked", "the file cannot be opened" });

    // Starting on Dynamic gives every failing pick a scheme in use to stay on.
    settings().replaceWithText ("<EQSettings ColourScheme=\"Dynamic.xml\"/>");
    openEditor();
    pumpAndSettle (processor->pluginState);
    schemes().getChildFile ("Gone.xml").deleteFile();
    auto& eq = panel();
    ASSERT_EQ (eq.currentSchemeName, "Dynamic");
    const auto settingsBefore = settingsBytes();
    const auto& lnf = *processor->pluginState.lookAndFeel;
    const auto textBefore = lnf.findColour (juce::Label::textColourId);

    // Finds the box item id for a displayed name. It returns 0 when the name is absent, which
    // ASSERT_GT then catches.
    const auto itemOf = [] (const EQComponent& panel, const juce::String& name)
    {
        for (int i = 0; i < panel.schemeComboBox.getNumItems(); ++i)
            if (panel.schemeComboBox.getItemText (i) == name)
                return panel.schemeComboBox.getItemId (i);
        return 0;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Dismissed first, so each case waits for its own notice rather than the previous one.
        eq.failureNotice.dismiss();
        const int item = itemOf (eq, c.name);
        ASSERT_GT (item, 0);
        eq.schemeComboBox.setSelectedId (item);
        // The notice may take several message rounds to appear, so the test pumps until it is
        // visible and then lets the state settle.
        pumpUntil ([&eq] { return eq.failureNotice.isVisible(); }, "the notice of the scheme not applied");
        pumpAndSettle (processor->pluginState);

        EXPECT_EQ (eq.failureNotice.getHeading(), "Colour scheme not applied");
        EXPECT_TRUE (eq.failureNotice.getReason().startsWith (juce::String ("\"") + c.name + ".xml\" could not be used: "))
            << eq.failureNotice.getReason();
        EXPECT_TRUE (eq.failureNotice.getReason().contains (c.why)) << eq.failureNotice.getReason();

        // The box and every colour stay on the scheme in use, and nothing records the choice.
        EXPECT_EQ (eq.schemeComboBox.getText(), "Dynamic");
        EXPECT_EQ (eq.schemeComboBox.getSelectedId(), itemOf (eq, "Dynamic"));
        EXPECT_EQ (eq.currentSchemeName, "Dynamic");
        EXPECT_EQ (eq.fillColour, dynamicBackground);
        EXPECT_EQ (eq.display.findColour (EQDisplay::backgroundColourId), dynamicBackground);
        EXPECT_EQ (lnf.findColour (juce::Label::textColourId), textBefore);
        EXPECT_EQ (settingsBytes(), settingsBefore);
    }

    // A scheme that can be used puts the notice away and is recorded.
    eq.schemeComboBox.setSelectedId (itemOf (eq, "Dark"));
    pumpUntil ([&eq] { return ! eq.failureNotice.isVisible(); }, "the scheme that applies to put the notice away");
    EXPECT_EQ (eq.currentSchemeName, "Dark");
    EXPECT_EQ (settingsBytes(), selectionText ("Dark.xml"));

    closeEditor();
    // The keyless pick is repeated in a real window, for a picture of the notice.
    openEditorWindow();
    auto& shownEq = panel();
    shownEq.schemeComboBox.setSelectedId (itemOf (shownEq, "NoKeys"));
    pumpUntil ([&shownEq] { return shownEq.failureNotice.isVisible(); }, "the notice in the open window");
    writeSnapshot (*editor, "scheme-not-applied");
}

TEST_F (SchemeApplication, BandColoursTurnFromTheFirstBandsHue)
{
    schemes().createDirectory();
    schemes().getChildFile ("Red.xml").replaceWithText ("<S Background=\"ff000000\" FirstBand=\"ffff0000\"/>");
    openEditor();
    auto& eq = panel();
    eq.schemeComboBox.setSelectedId (3); // after the shipped Dark and Dynamic
    pumpAndSettle (processor->pluginState);

    ASSERT_EQ (eq.display.bands.size(), 16);
    // The expected colour starts at FirstBand and turns by 0.23 of a hue circle for each of the 16
    // bands.
    juce::Colour expected (0xffff0000);
    for (int band = 0; band < 16; ++band)
    {
        EXPECT_EQ (eq.display.bands[band]->colour.getARGB(), expected.getARGB()) << band + 1;
        EXPECT_EQ (eq.display.bands[band]->panel.bandColour.getARGB(), expected.getARGB()) << band + 1;
        expected = expected.withRotatedHue (0.23f);
    }

    // Band 2 is red turned by 0.23 of a turn: a yellow-green.
    EXPECT_NEAR (eq.display.bands[1]->colour.getHue(), 0.23f, 0.01f);
    EXPECT_GT (eq.display.bands[1]->colour.getGreen(), eq.display.bands[1]->colour.getBlue());
}

TEST_F (SchemeApplication, TheBoxListsTheFolderInNaturalOrder)
{
    installShippedSchemes();
    // "scheme 2" must list before "Scheme 10", and readme.txt must not appear. Ids run from 1 in
    // listed order.
    schemes().getChildFile ("Scheme 10.xml").replaceWithText ("<S/>");
    schemes().getChildFile ("scheme 2.xml").replaceWithText ("<S/>");
    schemes().getChildFile ("readme.txt").replaceWithText ("x");
    openEditor();

    juce::StringArray names;
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (*panel().schemeComboBox.getRootMenu()); it.next();)
    {
        names.add (it.getItem().text);
        ids.add (it.getItem().itemID);
        EXPECT_EQ (it.getItem().isTicked, it.getItem().text == "Dark"); // ticked as the panel starts
    }
    EXPECT_EQ (names, juce::StringArray ({ "Dark", "Dynamic", "scheme 2", "Scheme 10" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4 }));
}
} // namespace colour_scheme_apply_test
