#include "EditorFixture.h"

#include "SafeXmlReader.h"

using namespace orvane::test;

namespace
{
/** Counts state loads, which is what any preset load goes through. */
struct LoadCounter : orvane::PluginState::Listener
{
    void aboutToLoadState() override { ++loads; }
    int loads = 0;
};

class PresetBar : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        presets().createDirectory();
        processor->pluginState.addListener (&counter);
    }

    void TearDown() override
    {
        processor->pluginState.removeListener (&counter);
        EditorFixture::TearDown();
    }

    juce::File presets() const { return folder().getChildFile ("Presets"); }
    orvane::RynAudioParameter& firstParameter() const { return *processor->pluginState.getParameters()[0]; }

    /** A preset file of the current state with the first parameter at value. */
    juce::File writePreset (const juce::File& file, float value)
    {
        const float was = firstParameter().getValue();
        firstParameter().setValue (value);
        file.getParentDirectory().createDirectory();
        processor->pluginState.createXml (false)->writeTo (file);
        firstParameter().setValue (was);
        return file;
    }

    void rescanAndOpen()
    {
        processor->pluginState.refreshPresetList();
        openEditor();
        pumpAndSettle (processor->pluginState);
    }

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
        panel().presetComboBox.setSelectedId (itemId);
        pumpAndSettle (processor->pluginState);
    }

    LoadCounter counter;
};
} // namespace

TEST_F (PresetBar, ListsPresetsInNaturalOrderWithTheCurrentOneTicked)
{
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
    EXPECT_EQ (panel().presetComboBox.getSelectedId(), 0);
    EXPECT_EQ (counter.loads, 0);
}

TEST_F (PresetBar, ComparesNamesNaturallyWithoutFolderOrExtension)
{
    struct Case { const char* a; const char* b; int sign; };
    for (const auto& c : { Case { "/x/Preset 2.dynEQ", "/a/Preset 10.dynEQ", -1 },
                           Case { "/x/preset 2.dynEQ", "/x/Preset 1.dynEQ", 1 },
                           Case { "/x/Same.dynEQ", "/y/same.other", 0 } })
    {
        const int r = EQComponent::compareFilesByName (juce::File (c.a), juce::File (c.b));
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F (PresetBar, ChoosingAPresetInABankLoadsItsStateNameAndBank)
{
    const auto file = writePreset (presets().getChildFile ("Bank A").getChildFile ("Warm.dynEQ"), 0.75f);
    writePreset (presets().getChildFile ("Other.dynEQ"), 0.25f);
    rescanAndOpen();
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
    presets().getChildFile ("Broken.dynEQ").replaceWithText ("this is not a preset\nsecond line");
    presets().getChildFile ("Cut.dynEQ").replaceWithText ("<PluginState");
    rescanAndOpen();
    const float before = firstParameter().getValue();
    const auto nameBefore = processor->pluginState.presetName;
    const auto report = folder().getChildFile ("Preset Debug.txt");

    const auto expectedReport = [] (const juce::File& f)
    {
        juce::String error;
        EXPECT_EQ (orvane::SafeXmlReader::parseFile (f, &error), nullptr);
        EXPECT_TRUE (error.isNotEmpty());
        return error + " -- Name :" + f.getFileName();
    };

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

TEST_F (PresetBar, AnItemTheListNoLongerHasOrAFileThatIsGoneLoadsNothing)
{
    writePreset (presets().getChildFile ("A.dynEQ"), 0.5f);
    writePreset (presets().getChildFile ("B.dynEQ"), 0.6f);
    rescanAndOpen();

    presets().getChildFile ("B.dynEQ").deleteFile();
    choose (2);
    processor->pluginState.presetFiles.clear(); // rescanned elsewhere meanwhile
    choose (1);

    EXPECT_EQ (counter.loads, 0);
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
    for (const auto& a : { Answer { "cancelled", juce::File(), "Loaded" },
                           Answer { "an existing name", presets().getChildFile ("Existing.dynEQ"), "Existing" },
                           Answer { "a new name", presets().getChildFile ("Fresh.dynEQ"), "Fresh" } })
    {
        SCOPED_TRACE (a.what);
        state.handleSaveDialogResult (a.chosen, eq.makeSaveCompletion());
        pumpAndSettle (processor->pluginState);

        EXPECT_EQ (counter.loads, 0);
        EXPECT_FLOAT_EQ (firstParameter().getValue(), 0.42f);
        EXPECT_EQ (eq.presetComboBox.getText(), a.shown);
        // The shown name is the selected item of the rebuilt list.
        EXPECT_EQ (eq.presetComboBox.getItemText (eq.presetComboBox.getSelectedItemIndex()), a.shown);
    }

    EXPECT_EQ (listedNames(), juce::StringArray ({ "Existing", "Fresh", "Loaded" }));
}
