/*
 * Tests the editor's preset bar by writing preset files into a Presets folder, rescanning the
 * plug-in state's list, opening the editor and driving its preset combo box. A state listener
 * counts loads, so each test can tell whether a pick or a save changed the state. Failed loads and
 * saves are checked through the panel's failure notice and through the "Preset Debug.txt" report
 * in the fixture's folder. Each test writes its files before rescanAndOpen, which the box's
 * contents depend on.
 */
#include "EditorFixture.h"

#include "SafeXmlReader.h"

namespace preset_bar_test
{
using namespace orvane::test;

namespace
{
/** Counts state loads, which is what any preset load goes through. */
struct LoadCounter : orvane::PluginState::Listener
{
    // Each state load adds one here; tests that need a per-step count set loads back to 0
    // themselves.
    void aboutToLoadState() override { ++loads; }
    int loads = 0;
};

class PresetBar : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because it provides the processor and the folder that the
        // next lines use.
        EditorFixture::SetUp();
        presets().createDirectory();
        processor->pluginState.addListener (&counter);
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the listener leaves the state before the
        // base fixture tears down.
        processor->pluginState.removeListener (&counter);
        EditorFixture::TearDown();
    }

    juce::File presets() const { return folder().getChildFile ("Presets"); }
    // The first parameter serves as the marker of a load: a preset file holds a value for it that
    // differs from the live one.
    orvane::RynAudioParameter& firstParameter() const { return *processor->pluginState.getParameters()[0]; }

    /** A preset file of the current state with the first parameter at value. */
    juce::File writePreset (const juce::File& file, float value)
    {
        // The old value is put back after writing, so the file differs from the live state. For
        // example, writePreset (file, 0.75f) leaves the parameter where it was while the file
        // holds 0.75, and only a real load can move it to 0.75.
        const float was = firstParameter().getValue();
        firstParameter().setValue (value);
        file.getParentDirectory().createDirectory();
        processor->pluginState.createXml (false)->writeTo (file);
        firstParameter().setValue (was);
        return file;
    }

    void rescanAndOpen()
    {
        // The list is rescanned before the editor opens, so the box built with the editor lists
        // the files just written.
        processor->pluginState.refreshPresetList();
        openEditor();
        pumpAndSettle (processor->pluginState);
    }

    // Walks the items of the box's menu in order. The optional outputs collect the item IDs and
    // append the text of every ticked item, so one name in ticked means exactly one tick.
    juce::StringArray listedNames (juce::Array<int>* ids = nullptr, juce::String* ticked = nullptr) const
    {
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (*panel().presetComboBox.getRootMenu()); it.next();)
        {
            names.add (it.getItem().text);
            if (ids != nullptr)
                ids->add (it.getItem().itemID);
            if (ticked != nullptr && it.getItem().isTicked)
                *ticked << it.getItem().text;
        }
        return names;
    }

    /** What a pick of an item in the box does. */
    void choose (int itemId)
    {
        // pumpAndSettle lets the box's change notification, and any load it starts, finish before
        // the test checks the result.
        panel().presetComboBox.setSelectedId (itemId);
        pumpAndSettle (processor->pluginState);
    }

    LoadCounter counter;
};
} // namespace

TEST_F (PresetBar, ListsPresetsInNaturalOrderWithTheCurrentOneTicked)
{
    // The preset inside "Bank A" is listed by name alone, beside the top-level ones. Natural order
    // puts 1 before 2 before 10 and ignores case.
    writePreset (presets().getChildFile ("Preset 10.dynEQ"), 0.1f);
    writePreset (presets().getChildFile ("Bank A").getChildFile ("preset 2.dynEQ"), 0.2f);
    writePreset (presets().getChildFile ("Preset 1.dynEQ"), 0.3f);
    processor->pluginState.presetName = "preset 2";
    rescanAndOpen();

    juce::Array<int> ids;
    juce::String ticked;
    EXPECT_EQ (listedNames (&ids, &ticked), juce::StringArray ({ "Preset 1", "preset 2", "Preset 10" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3 }));
    EXPECT_EQ (ticked, "preset 2");

    // The state's list follows the order, so that item IDs and list places agree.
    EXPECT_EQ (juce::File (processor->pluginState.presetFiles[1]).getFileName(), "preset 2.dynEQ");

    // A fresh box shows the name and loads nothing when its notification arrives.
    EXPECT_EQ (panel().presetComboBox.getText(), "preset 2");
    // ID 0 means the name is shown as text with no item selected.
    EXPECT_EQ (panel().presetComboBox.getSelectedId(), 0);
    EXPECT_EQ (counter.loads, 0);
}

TEST_F (PresetBar, ComparesNamesNaturallyWithoutFolderOrExtension)
{
    // sign is the expected sign of the comparison. The cases show that the folder is ignored, that
    // numbers compare by value, and that case and extension do not count.
    struct Case { const char* a; const char* b; int sign; };
    for (const auto& c : { Case { "/x/Preset 2.dynEQ", "/a/Preset 10.dynEQ", -1 },
                           Case { "/x/preset 2.dynEQ", "/x/Preset 1.dynEQ", 1 },
                           Case { "/x/Same.dynEQ", "/y/same.other", 0 } })
    {
        const int r = EQComponent::compareFilesByName (juce::File (c.a), juce::File (c.b));
        // Only the sign of r matters: r = -7 gives (0) - (1) = -1.
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F (PresetBar, ChoosingAPresetInABankLoadsItsStateNameAndBank)
{
    const auto file = writePreset (presets().getChildFile ("Bank A").getChildFile ("Warm.dynEQ"), 0.75f);
    writePreset (presets().getChildFile ("Other.dynEQ"), 0.25f);
    rescanAndOpen();
    // In sorted order, Other is item 1 and Warm is item 2, which choose (2) picks.
    ASSERT_EQ (listedNames(), juce::StringArray ({ "Other", "Warm" }));
    ASSERT_NE (firstParameter().getValue(), 0.75f);

    choose (2);

    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (firstParameter().getValue(), 0.75f);
    EXPECT_EQ (processor->pluginState.currentPresetFile, file.getFullPathName());
    EXPECT_EQ (processor->pluginState.presetName, "Warm");
    EXPECT_EQ (processor->pluginState.bank, "Bank A");
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Other", "Warm" })); // not rebuilt
}

TEST_F (PresetBar, AFileThatDoesNotParseIsReportedAndChangesNothing)
{
    // There are two kinds of unparsable file: plain text that is not XML, and an element that is
    // never closed.
    presets().getChildFile ("Broken.dynEQ").replaceWithText ("this is not a preset\nsecond line");
    presets().getChildFile ("Cut.dynEQ").replaceWithText ("<PluginState");
    rescanAndOpen();
    const float before = firstParameter().getValue();
    const auto nameBefore = processor->pluginState.presetName;
    const auto report = folder().getChildFile ("Preset Debug.txt");

    // The expected report is the parser's own error for the same file, followed by " -- Name :"
    // and the file name.
    const auto expectedReport = [] (const juce::File& f)
    {
        juce::String error;
        EXPECT_EQ (orvane::SafeXmlReader::parseFile (f, &error), nullptr);
        EXPECT_TRUE (error.isNotEmpty());
        return error + " -- Name :" + f.getFileName();
    };

    // In sorted order, Broken is item 1 and Cut is item 2.
    choose (1); // Broken
    juce::MemoryBlock bytes;
    ASSERT_TRUE (report.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expectedReport (presets().getChildFile ("Broken.dynEQ")));
    EXPECT_FALSE (bytes.toString().endsWithChar ('\n'));

    choose (2); // Cut: the report holds the latest failure only
    EXPECT_EQ (report.loadFileAsString(), expectedReport (presets().getChildFile ("Cut.dynEQ")));

    EXPECT_EQ (counter.loads, 0);
    EXPECT_EQ (firstParameter().getValue(), before);
    EXPECT_EQ (processor->pluginState.presetName, nameBefore);
}

TEST_F (PresetBar, APresetThatCannotBeReadIsShownAsAFailure)
{
    const auto loaded = writePreset (presets().getChildFile ("Loaded.dynEQ"), 0.3f);
    writePreset (presets().getChildFile ("Other.dynEQ"), 0.6f);
    presets().getChildFile ("Bank").createDirectory();
    presets().getChildFile ("Bank").getChildFile ("Broken.dynEQ").replaceWithText ("<PluginState");
    {
        juce::FileOutputStream big (presets().getChildFile ("Huge.dynEQ"));
        big.writeText ("<PluginState>", false, false, nullptr);
        // With the tags added, the file is larger than maxFileBytes by their length.
        big.writeRepeatedByte (' ', (size_t) orvane::SafeXmlReader::maxFileBytes);
        big.writeText ("</PluginState>", false, false, nullptr);
    }
    // Well-formed, but not this plug-in's state: loading it would change nothing, yet name it.
    presets().getChildFile ("Something.dynEQ").replaceWithText ("<Something a=\"1\"/>");
    presets().getChildFile ("Bank").getChildFile ("Settings.dynEQ").replaceWithText ("<EQSettings ColourScheme=\"Dark.xml\"/>");
    rescanAndOpen();
    // These names give the IDs used below: Broken 1, Huge 2, Loaded 3, Other 4, Settings 5,
    // Something 6.
    ASSERT_EQ (listedNames(), juce::StringArray ({ "Broken", "Huge", "Loaded", "Other", "Settings", "Something" }));
    choose (3);
    ASSERT_EQ (processor->pluginState.presetName, "Loaded");
    const auto bankLoaded = processor->pluginState.bank;
    auto& eq = panel();
    const auto report = folder().getChildFile ("Preset Debug.txt");

    struct Case { int item; const char* shownFile; const char* why; };
    for (const auto& c : { Case { 1, "Bank/Broken.dynEQ", "its XML ends too soon" }, Case { 2, "Huge.dynEQ", "the file is larger than" },
                           Case { 5, "Bank/Settings.dynEQ", "no preset of this plug-in" },
                           Case { 6, "Something.dynEQ", "no preset of this plug-in" } })
    {
        SCOPED_TRACE (c.shownFile);
        const float before = firstParameter().getValue();
        counter.loads = 0;
        // The notice is put away first, so pumpUntil waits for this case's notice and not the
        // previous one.
        eq.failureNotice.dismiss();
        eq.presetComboBox.setSelectedId (c.item);
        pumpUntil ([&eq] { return eq.failureNotice.isVisible(); }, "the notice of the failed load");
        pumpAndSettle (processor->pluginState);

        EXPECT_EQ (counter.loads, 0);
        EXPECT_EQ (firstParameter().getValue(), before);
        EXPECT_EQ (eq.presetComboBox.getText(), "Loaded"); // what is loaded, not what failed
        EXPECT_EQ (processor->pluginState.currentPresetFile, loaded.getFullPathName());
        // What the host saves next still names the preset that is loaded.
        EXPECT_EQ (processor->pluginState.createXml (true)->getStringAttribute ("preset"), "Loaded");
        EXPECT_EQ (processor->pluginState.bank, bankLoaded);

        // The notice names the file and gives the reason that the report holds.
        const auto reason = report.loadFileAsString().upToFirstOccurrenceOf (" -- Name :", false, false);
        EXPECT_TRUE (reason.isNotEmpty());
        EXPECT_EQ (eq.failureNotice.getHeading(), "Preset not loaded");
        EXPECT_TRUE (eq.failureNotice.getReason().contains (juce::String ("\"") + c.shownFile + "\"")) << eq.failureNotice.getReason();
        EXPECT_TRUE (eq.failureNotice.getReason().contains (reason)) << eq.failureNotice.getReason();
        EXPECT_TRUE (reason.contains (c.why)) << reason;
        EXPECT_TRUE (eq.getLocalBounds().contains (eq.failureNotice.getBounds()));
    }

    // The case is repeated in an open window so that a picture of the notice can be written.
    closeEditor();
    openEditorWindow();
    auto& shownEq = panel();
    shownEq.presetComboBox.setSelectedId (6);
    pumpUntil ([&shownEq] { return shownEq.failureNotice.isVisible(); }, "the notice in the open window");
    writeSnapshot (*editor, "preset-not-loaded");

    // OK puts it away; so does a preset that loads.
    shownEq.failureNotice.okButton.triggerClick();
    pumpUntil ([&shownEq] { return ! shownEq.failureNotice.isVisible(); }, "OK to put the notice away");
    // Item 2 (Huge) fails and brings the notice back; item 4 (Other) then loads, and the test
    // expects that to clear it.
    shownEq.presetComboBox.setSelectedId (2);
    pumpUntil ([&shownEq] { return shownEq.failureNotice.isVisible(); }, "the next notice");
    shownEq.presetComboBox.setSelectedId (4);
    pumpUntil ([this] { return counter.loads > 0; }, "the preset that loads");
    EXPECT_FALSE (shownEq.failureNotice.isVisible());
}

TEST_F (PresetBar, ASaveThatFailsIsShownAsAFailure)
{
    writePreset (presets().getChildFile ("Loaded.dynEQ"), 0.1f);
    rescanAndOpen();
    choose (1);
    ASSERT_EQ (processor->pluginState.presetName, "Loaded");
    auto& eq = panel();

    // "Vox/Bright" typed in the dialog showing the presets folder, which has no bank Vox.
    processor->pluginState.handleSaveDialogResult (presets().getChildFile ("Vox/Bright"), eq.makeSaveCompletion());
    pumpUntil ([&eq] { return eq.failureNotice.isVisible(); }, "the notice of the failed save");

    EXPECT_EQ (eq.presetComboBox.getText(), "Loaded");
    EXPECT_EQ (eq.failureNotice.getHeading(), "Preset not saved");
    EXPECT_TRUE (eq.failureNotice.getReason().contains ("\"Vox/Bright\"")) << eq.failureNotice.getReason();
    EXPECT_FALSE (presets().getChildFile ("Vox").exists());
    // Only Loaded.dynEQ is left in the folder: the failed save created neither the folder nor a
    // file.
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    closeEditor();
    openEditorWindow();
    auto& shownEq = panel();
    processor->pluginState.handleSaveDialogResult (presets().getChildFile ("Vox/Bright"), shownEq.makeSaveCompletion());
    pumpUntil ([&shownEq] { return shownEq.failureNotice.isVisible(); }, "the notice in the open window");
    writeSnapshot (*editor, "preset-not-saved");

    // A save that works puts the notice away.
    processor->pluginState.handleSaveDialogResult (presets().getChildFile ("Bright"), shownEq.makeSaveCompletion());
    pumpUntil ([&shownEq] { return ! shownEq.failureNotice.isVisible(); }, "the saved preset to put the notice away");
    EXPECT_EQ (shownEq.presetComboBox.getText(), "Bright");
}

TEST_F (PresetBar, AnItemTheListNoLongerHasOrAFileThatIsGoneLoadsNothing)
{
    writePreset (presets().getChildFile ("A.dynEQ"), 0.5f);
    writePreset (presets().getChildFile ("B.dynEQ"), 0.6f);
    rescanAndOpen();

    // B is deleted after the scan, so item 2 still lists a file that is gone.
    presets().getChildFile ("B.dynEQ").deleteFile();
    choose (2);
    // With the list emptied, item 1 no longer has an entry in presetFiles.
    processor->pluginState.presetFiles.clear(); // rescanned elsewhere meanwhile
    choose (1);

    EXPECT_EQ (counter.loads, 0);
    // Neither case is reported as a parse failure, so no report file is written.
    EXPECT_FALSE (folder().getChildFile ("Preset Debug.txt").exists());
}

TEST_F (PresetBar, AfterTheSaveDialogTheNameShowsAndNothingLoads)
{
    writePreset (presets().getChildFile ("Existing.dynEQ"), 0.9f);
    writePreset (presets().getChildFile ("Loaded.dynEQ"), 0.1f);
    rescanAndOpen();
    choose (2); // Loaded
    ASSERT_EQ (counter.loads, 1);
    counter.loads = 0;

    // The user's edit since the load.
    firstParameter().setValue (0.42f);
    auto& state = processor->pluginState;
    auto& eq = panel();

    struct Answer { const char* what; juce::File chosen; const char* shown; };
    // An empty File stands for a cancelled dialog; in that case the box keeps showing the loaded
    // preset's name.
    for (const auto& a : { Answer { "cancelled", juce::File(), "Loaded" },
                           Answer { "an existing name", presets().getChildFile ("Existing.dynEQ"), "Existing" },
                           Answer { "a new name", presets().getChildFile ("Fresh.dynEQ"), "Fresh" } })
    {
        SCOPED_TRACE (a.what);
        state.handleSaveDialogResult (a.chosen, eq.makeSaveCompletion());
        pumpAndSettle (processor->pluginState);

        EXPECT_EQ (counter.loads, 0);
        // The edit survives every answer: saving, even over an existing file, loads nothing back.
        EXPECT_FLOAT_EQ (firstParameter().getValue(), 0.42f);
        EXPECT_EQ (eq.presetComboBox.getText(), a.shown);
        // The shown name is the selected item of the rebuilt list.
        EXPECT_EQ (eq.presetComboBox.getItemText (eq.presetComboBox.getSelectedItemIndex()), a.shown);
    }

    // The list was rebuilt after the save, so "Fresh" now sits in natural order among the others.
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Existing", "Fresh", "Loaded" }));
}
} // namespace preset_bar_test
