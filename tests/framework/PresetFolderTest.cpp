/*
 * Tests how PluginState lists, saves, names and reads preset files, driven through a
 * StateTestProcessor whose state points at a Presets folder inside a temporary folder. Each
 * PresetFolder test gets a fresh temporary folder and processor from the fixture and lays out
 * files with preset(). It then calls refreshPresetList, savePreset, handleSaveDialogResult or
 * readPresetFile. It checks both the files on disk and the state's presetName, bank,
 * currentPresetFile and presetFiles. The ProductPresetFolders tests build the full
 * OrvaneEqAudioProcessor on the heap and work in the real per-user maker folder, and one of them
 * changes HOME for its duration.
 */
#include "FolderListing.h"
#include "OrvaneEqAudioProcessor.h"
#include "SafeXmlReader.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace preset_folder_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// Turns each absolute path into its path relative to root, keeping the order, so expectations can
// be written as "Bass/B.dynEQ" wherever the temporary folder happens to be.
juce::StringArray namesOf (const juce::StringArray& paths, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& path : paths)
        names.add (juce::File (path).getRelativePathFrom (root));
    return names;
}

class PresetFolder : public testing::Test
{
protected:
    // Points the state at a freshly created Presets folder and sets the extension without a dot,
    // so listing matches "*.dynEQ" and saved names get ".dynEQ" appended.
    void SetUp() override
    {
        state.presetsFolder = temp.folder.getChildFile ("Presets");
        state.presetsFolder.createDirectory();
        state.presetExtension = "dynEQ";
    }

    // Writes a one-character file at a path relative to the presets folder and returns it; the
    // tests create no bank folders themselves, so writeTextFile must bring them into being along
    // the way.
    juce::File preset (const juce::String& relativePath) { return writeTextFile (state.presetsFolder.getChildFile (relativePath), "x"); }

    // Declared before processor, so the temporary folder is built first and outlives the processor
    // that refers into it; members are destroyed in reverse order.
    ScopedTempFolder temp;
    StateTestProcessor processor;
    // A reference into processor, so changes made through state are what the processor's own
    // methods see.
    PluginState& state = processor.pluginState;
};

// Only files matching the extension directly in the folder, or one bank level below it, are
// listed; notes.txt, readme.dynEQ.txt and the two-levels-deep Bass/Old/C.dynEQ are left out.
TEST_F (PresetFolder, BanksOneLevelDeepComeFirstThenLooseFiles)
{
    preset ("A.dynEQ");
    preset ("Bass/B.dynEQ");
    preset ("Bass/Old/C.dynEQ");
    preset ("notes.txt");
    preset ("Bass/readme.dynEQ.txt");
    preset ("upper.DYNEQ"); // JUCE matches wildcards ignoring case on Linux and macOS
    preset (".hidden.dynEQ");

    state.refreshPresetList();
    auto names = namesOf (state.presetFiles, state.presetsFolder);

    // Four entries: the bank file and the three loose files; the names are printed on failure.
    ASSERT_EQ (names.size(), 4) << names.joinIntoString (",");
    EXPECT_EQ (names[0], "Bass/B.dynEQ");
    // The order of loose files is not part of the contract, so they are sorted before comparing;
    // sort(false) is case-sensitive, which puts ".hidden" before "A" before "upper".
    names.remove (0);
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), ".hidden.dynEQ,A.dynEQ,upper.DYNEQ");
}

// Three banks of two files each, plus one loose file, give seven entries.
TEST_F (PresetFolder, SeveralBanksAreListedBankByBank)
{
    for (auto bankName : { "One", "Two", "Three" })
        for (auto presetName : { "x", "y" })
            preset (juce::String (bankName) + "/" + presetName + ".dynEQ");
    preset ("loose.dynEQ");

    state.refreshPresetList();
    const auto names = namesOf (state.presetFiles, state.presetsFolder);
    ASSERT_EQ (names.size(), 7);
    // Loose files follow every bank file.
    EXPECT_EQ (names[6], "loose.dynEQ");
    // Pairs 0-1, 2-3 and 4-5 share a parent folder, so each bank's files are contiguous; the order
    // of the banks themselves is not checked.
    for (int i = 0; i < 6; i += 2)
        EXPECT_EQ (juce::File (state.presetFiles[i]).getParentDirectory(), juce::File (state.presetFiles[i + 1]).getParentDirectory());
}

// A null File, a missing folder and a regular file standing in for the folder must each leave the
// previous list untouched rather than clearing it.
TEST_F (PresetFolder, AFolderThatIsNotThereLeavesTheListAsItWas)
{
    const juce::StringArray sentinel { "/somewhere/kept.dynEQ" };

    for (const auto& folder : { juce::File(), temp.folder.getChildFile ("missing"), preset ("file.dynEQ") })
    {
        // The sentinel is reset each round, so a round that changed the list cannot hide a later
        // one.
        state.presetFiles = sentinel;
        state.presetsFolder = folder;
        state.refreshPresetList();
        EXPECT_EQ (state.presetFiles, sentinel) << folder.getFullPathName();

        juce::StringArray subfolders = sentinel;
        // listSubfolders must append nothing when there is no folder to read.
        listSubfolders (folder, subfolders);
        EXPECT_EQ (subfolders, sentinel);
    }
}

// With these arguments, listFilesInFolder returns only files directly in the folder. The "stale"
// entry disappears, so the call replaces the results rather than adding to them.
TEST_F (PresetFolder, TopFolderOnlyAndSubfolderNames)
{
    preset ("A.dynEQ");
    preset ("Bass/B.dynEQ");
    preset ("Keys/K.dynEQ");

    juce::StringArray results { "stale" };
    listFilesInFolder (state.presetsFolder, results, "*.dynEQ", true);
    EXPECT_EQ (namesOf (results, state.presetsFolder), juce::StringArray { "A.dynEQ" });

    juce::StringArray subfolders;
    listSubfolders (state.presetsFolder, subfolders);
    // Subfolder order is not fixed, so it is sorted before comparing.
    subfolders.sort (false);
    EXPECT_EQ (subfolders.joinIntoString (","), "Bass,Keys");
}

//==============================================================================
TEST_F (PresetFolder, SavedFileHasJuceDefaultTextFormatWithCrLf)
{
    // Saving into User/ makes the bank "User" and the preset name "My Lead", both of which appear
    // as attributes in the expected text.
    const auto file = state.presetsFolder.getChildFile ("User/My Lead.dynEQ");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (state.savePreset (file));

    // Attributes wrap once a line's attributes pass 60 characters; continuation lines are indented
    // by the tag's width, children by two more than their parent.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<PluginState preset=\"My Lead\" bank=\"User\" PresetVersion=\"1\" plain=\"0.25\" switch=\"1.0\"\r\n"
        "             mix=\"0.1000000014901161\" type=\"0.0833333358168602\" skewed=\"0.0\">\r\n"
        "  <SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" Steps=\"16\" ArpMode=\"0\" Name=\"---\"\r\n"
        "             Human=\"0\"/>\r\n"
        "</PluginState>\r\n";

    // The raw bytes are compared, so the CR LF line ends must match exactly rather than being
    // normalised by a text read.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
}

TEST_F (PresetFolder, SavingTakesNameAndBankFromTheFileAndRefreshesTheList)
{
    const auto file = state.presetsFolder.getChildFile ("User/My Lead.dynEQ");
    file.getParentDirectory().createDirectory();
    // Values set before saving must come back unchanged in another instance.
    processor.setValues ({ 0.5f, 0.0f, 0.75f, 0.25f, 1.0f });

    ASSERT_TRUE (state.savePreset (file));

    EXPECT_EQ (state.presetName, "My Lead");
    EXPECT_EQ (state.bank, "User");
    // After a successful save, the state remembers the saved file as the current one.
    EXPECT_EQ (state.currentPresetFile, file.getFullPathName());
    // The list now holds exactly the saved file, so the save refreshed the listing from the
    // presets folder.
    EXPECT_EQ (state.presetFiles, juce::StringArray { file.getFullPathName() });

    const auto xml = SafeXmlReader::parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("preset"), "My Lead");
    EXPECT_EQ (xml->getStringAttribute ("bank"), "User");

    // Read back into another instance, the file gives the same state.
    StateTestProcessor other;
    // A second, independent processor proves that the file alone carries the state.
    other.pluginState.loadFromXml (xml.get(), false);
    // Compares the values through bitsOf, so any difference in the stored numbers fails.
    EXPECT_EQ (bitsOf (other.values()), bitsOf (processor.values()));
    EXPECT_EQ (other.pluginState.presetName, "My Lead");
}

TEST_F (PresetFolder, SavingIntoThePresetsFolderGivesTheBankPresets)
{
    // A file directly in the presets folder takes that folder's own name, "Presets", as its bank.
    ASSERT_TRUE (state.savePreset (state.presetsFolder.getChildFile ("Pad.dynEQ")));
    EXPECT_EQ (state.bank, "Presets");
    EXPECT_EQ (state.presetName, "Pad");
}

// Each failing target must return false, give a reason, and leave the name, bank, current file and
// list exactly as they were.
TEST_F (PresetFolder, AFailedSaveChangesNothing)
{
    state.presetName = "Before";
    state.bank = "Bank";
    state.currentPresetFile = "/old/file.dynEQ";
    const juce::StringArray sentinel { "/kept/list.dynEQ" };
    state.presetFiles = sentinel;

    // Running as root, a read-only folder would still be writable; a folder that cannot exist
    // (its parent is a regular file) makes the write fail for anybody. A target that is a folder
    // must not be replaced either.
    const auto plainFile = writeTextFile (temp.folder.getChildFile ("plain.txt"), "x");
    // A folder carrying a preset name, with a file inside it, so the test can later check that the
    // folder was not replaced.
    const auto folderTarget = state.presetsFolder.getChildFile ("Folder.dynEQ");
    folderTarget.getChildFile ("inside.txt").create();

    // Four targets: a path below a regular file, an existing folder, a file in a missing folder,
    // and a null File.
    for (const auto& target : { plainFile.getChildFile ("User/Lead.dynEQ"), folderTarget,
                                temp.folder.getChildFile ("missing/Lead.dynEQ"), juce::File() })
    {
        juce::String why;
        EXPECT_FALSE (state.savePreset (target, &why)) << target.getFullPathName();
        EXPECT_TRUE (why.isNotEmpty()) << target.getFullPathName();
        EXPECT_EQ (state.presetName, "Before");
        EXPECT_EQ (state.bank, "Bank");
        EXPECT_EQ (state.currentPresetFile, "/old/file.dynEQ");
        EXPECT_EQ (state.presetFiles, sentinel);
    }

    // The folder target and its contents survive the failed save.
    EXPECT_TRUE (folderTarget.getChildFile ("inside.txt").existsAsFile());
    EXPECT_FALSE (temp.folder.getChildFile ("missing").exists()); // saving creates no folders
    // The regular file standing in as a parent keeps its single character.
    EXPECT_EQ (plainFile.loadFileAsString(), "x");
}

TEST_F (PresetFolder, ASaveReplacesTheChosenFileWhole)
{
    // The old contents run to 20000 bytes, far longer than the new XML, so any leftover tail would
    // show as "old".
    const auto file = writeTextFile (state.presetsFolder.getChildFile ("Lead.dynEQ"), juce::String::repeatedString ("old ", 5000));
    ASSERT_TRUE (state.savePreset (file));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_FALSE (file.loadFileAsString().contains ("old"));
    // A recursive count of one file means the save left no temporary sibling behind.
    EXPECT_EQ (state.presetsFolder.findChildFiles (juce::File::findFiles, true).size(), 1); // no temporary left
}

//==============================================================================
TEST_F (PresetFolder, HostilePresetNamesBecomeFileNamesInsideThePresetsFolder)
{
    // Each pair gives a typed name and the legal name expected from makeLegalPresetName. Empty,
    // blank and dot-only names become "Untitled". Separators, colons and control characters are
    // dropped. Leading dots and trailing dots or blanks are trimmed.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "My Lead", "My Lead" },
        { "Lead #2, soft; @home", "Lead #2, soft; @home" },
        { "..", "Untitled" },
        { ".", "Untitled" },
        { "", "Untitled" },
        { "   ", "Untitled" },
        { "../../etc/passwd", "etcpasswd" },
        { "/etc/passwd", "etcpasswd" },
        { "a/b\\c", "abc" },
        { "..\\..\\evil", "evil" },
        { "C:\\Windows", "CWindows" },
        { ".hidden", "hidden" },
        { "name. . ", "name" },
        { "tab\there\nnew line", "tabherenew line" },
        { "what?<*>|\"", "what" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaa"), juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaa") },
    };

    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ (PluginState::makeLegalPresetName (name), expected) << name;
        // presetFileForName must always land directly in the presets folder, however the name
        // tries to climb out of it.
        const auto file = state.presetFileForName (name);
        EXPECT_EQ (file.getParentDirectory(), state.presetsFolder) << name;
        EXPECT_EQ (file.getFileName(), expected + ".dynEQ") << name;
    }

    // Long names stay within what file systems take for one name, extension included.
    for (const auto& piece : { juce::String ("x"), juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaa")) })
    {
        // 400 copies of a one-byte piece and of a multi-byte piece must be cut to at most 255
        // UTF-8 bytes, extension included.
        const auto file = state.presetFileForName (juce::String::repeatedString (piece, 400));
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), 255u);
        EXPECT_EQ (file.getParentDirectory(), state.presetsFolder);
        // The cut must not split a multi-byte character, so the remaining name is still valid
        // UTF-8.
        EXPECT_TRUE (SafeXmlReader::isValidUtf8 (file.getFileName().toRawUTF8(), file.getFileName().getNumBytesAsUTF8()));
    }

    // A hostile name from a loaded state saves, through the dialog's starting file, inside the folder.
    state.presetName = "../../outside";
    ASSERT_TRUE (state.savePreset (state.presetFileForName (state.presetName)));
    EXPECT_TRUE (state.presetsFolder.getChildFile ("outside.dynEQ").existsAsFile());
    // Nothing is written in the temporary folder above the presets folder.
    EXPECT_FALSE (temp.folder.getChildFile ("outside.dynEQ").exists());
}

TEST_F (PresetFolder, SaveDialogAnswers)
{
    state.presetName = "Current";
    juce::StringArray shown, failures;
    // Records every call's shown name and failure, so index n corresponds to the nth dialog
    // answer.
    auto show = [&shown, &failures] (const juce::String& name, const juce::String& failure)
    {
        shown.add (name);
        failures.add (failure);
    };

    // Cancelled: nothing written, the current name shown.
    state.handleSaveDialogResult ({}, show);
    EXPECT_EQ (shown.joinIntoString (","), "Current");
    EXPECT_EQ (state.presetsFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Another extension typed: saved with the preset extension, the typed name shown.
    const auto typed = state.presetsFolder.getChildFile ("Lead.xml");
    // presetFileForChoice replaces a typed extension, or adds one when none is given, turning
    // "Lead.xml" and "Bare" into .dynEQ files.
    EXPECT_EQ (state.presetFileForChoice (typed), state.presetsFolder.getChildFile ("Lead.dynEQ"));
    EXPECT_EQ (state.presetFileForChoice (state.presetsFolder.getChildFile ("Bare")), state.presetsFolder.getChildFile ("Bare.dynEQ"));
    state.handleSaveDialogResult (typed, show);
    EXPECT_EQ (shown[1], "Lead");
    EXPECT_TRUE (state.presetsFolder.getChildFile ("Lead.dynEQ").existsAsFile());
    // Lead.xml itself is never created; only the corrected name is written.
    EXPECT_FALSE (typed.exists());
    EXPECT_EQ (state.presetName, "Lead");

    // The preset file itself chosen again (the dialog confirmed the overwrite): saved.
    state.handleSaveDialogResult (state.presetsFolder.getChildFile ("Lead.dynEQ"), show);
    EXPECT_EQ (shown[2], "Lead");

    // A failed save shows the name that stays, and says why.
    state.handleSaveDialogResult (temp.folder.getChildFile ("missing/Other.dynEQ"), show);
    EXPECT_EQ (shown[3], "Lead");
    EXPECT_EQ (state.presetName, "Lead");
    // Cancelled and successful saves report an empty failure.
    EXPECT_EQ (failures[0] + failures[1] + failures[2], ""); // cancelled and saved: no failure
    EXPECT_TRUE (failures[3].isNotEmpty());
}

TEST_F (PresetFolder, ADialogAnswerThatIsNoPresetFileWritesNothingAndSaysWhy)
{
    state.presetName = "Current";
    state.presetsFolder.getChildFile ("Bank").createDirectory();
    state.presetsFolder.getChildFile ("Bank/Sub").createDirectory();
    const auto outside = temp.folder.getChildFile ("Elsewhere");
    outside.createDirectory();

    // Snapshots every path under the temporary folder, sorted, so comparing before and after
    // proves that no failing answer created or removed anything.
    const auto everything = [this]
    {
        juce::StringArray paths;
        for (const auto& f : temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true))
            paths.add (f.getFullPathName());
        paths.sort (false);
        return paths;
    };
    const auto before = everything();

    struct Case { const char* typed; const char* why; };
    // Each typed name is paired with a piece of the failure text it must produce. Names in a
    // missing bank or two levels down, names climbing upwards, folders, empty names, forbidden
    // characters and leading or trailing blanks are all refused.
    const Case cases[] = {
        { "Vox/Bright", "not a name in the Presets folder" },  // no bank Vox
        { "Bank/Sub/Deep", "not a name in the Presets folder" }, // two levels down
        { "../Escape", "not a name in the Presets folder" },
        { "../../Escape", "not a name in the Presets folder" },
        { "..", "is a folder" },
        { "Bank", "is a folder" },
        { "", "the name is empty" },
        { "Vox\\Bright", "cannot hold" },
        { "a:b", "cannot hold" },
        { "what?", "cannot hold" },
        { "tab\there", "cannot hold" },
        { " lead", "cannot start with a dot or a blank" },
        { "lead ", "cannot start with a dot or a blank" },
    };

    juce::String shownName, failure;
    auto show = [&] (const juce::String& name, const juce::String& why) { shownName = name; failure = why; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The typed text is joined onto the presets folder as the dialog would return it.
        state.handleSaveDialogResult (state.presetsFolder.getChildFile (c.typed), show);
        // A refused answer keeps showing the current name.
        EXPECT_EQ (shownName, "Current");
        EXPECT_TRUE (failure.contains (c.why)) << failure;
    }

    // Files outside the presets folder, at the file-system root, and a 300-character name are
    // refused too; only a non-empty failure is required.
    for (const auto& chosen : { outside.getChildFile ("Lead.dynEQ"), juce::File ("/Lead.dynEQ"),
                                state.presetsFolder.getChildFile (juce::String::repeatedString ("x", 300)) })
    {
        SCOPED_TRACE (chosen.getFullPathName().substring (0, 60));
        failure = {};
        state.handleSaveDialogResult (chosen, show);
        EXPECT_EQ (shownName, "Current");
        EXPECT_TRUE (failure.isNotEmpty());
    }

    EXPECT_EQ (everything(), before);
    // Checked separately, because the root lies outside the snapshot taken by everything().
    EXPECT_FALSE (juce::File ("/Lead.dynEQ").exists());
    EXPECT_EQ (state.presetName, "Current");

    // A name in an existing bank is a file directly inside that bank.
    state.handleSaveDialogResult (state.presetsFolder.getChildFile ("Bank/Bright"), show);
    EXPECT_EQ (failure, "");
    EXPECT_EQ (shownName, "Bright");
    EXPECT_TRUE (state.presetsFolder.getChildFile ("Bank/Bright.dynEQ").existsAsFile());
    EXPECT_EQ (state.bank, "Bank");
}

TEST_F (PresetFolder, AFileIsAPresetOnlyWhenItHoldsAState)
{
    // What the plug-in saves reads back and loads: the round trip every preset makes.
    const auto saved = state.presetsFolder.getChildFile ("Saved.dynEQ");
    // mix is moved away after saving, so loading must bring it back to 0.75 from the file.
    state.findParameter ("mix")->setValue (0.75f);
    ASSERT_TRUE (state.savePreset (saved));
    state.findParameter ("mix")->setValue (0.2f);

    // whyNot starts as "stale", so a successful read must clear it rather than simply leave it
    // alone.
    juce::String whyNot = "stale";
    const auto xml = PluginState::readPresetFile (saved, &whyNot);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (whyNot, "");
    state.loadFromXml (xml.get(), false);
    EXPECT_EQ (state.findParameter ("mix")->getValue(), 0.75f);

    struct Case { const char* what; const char* text; const char* why; };
    // A null why means the text must be accepted. A missing version or missing values and a tag in
    // different letter case still count as a state. Another root, a state nested in a wrapper, or
    // cut text are refused with the given reason.
    for (const auto& c : { Case { "a state without version or some values", "<PluginState preset=\"Old\" mix=\"0.5\"/>", nullptr },
                           Case { "the tag in other letter case", "<pluginstate mix=\"0.5\"/>", nullptr },
                           Case { "another root", "<Something a=\"1\"/>", "no preset of this plug-in" },
                           Case { "the colour-scheme selection", "<EQSettings ColourScheme=\"Dark.xml\"/>", "no preset of this plug-in" },
                           Case { "a state inside another element", "<Wrapper><PluginState mix=\"0.5\"/></Wrapper>", "no preset of this plug-in" },
                           Case { "cut text", "<PluginState mix=\"0.5\"", "its XML ends too soon" } })
    {
        SCOPED_TRACE (c.what);
        whyNot = "stale";
        const auto read = PluginState::readPresetFile (writeTextFile (state.presetsFolder.getChildFile ("Case.dynEQ"), c.text), &whyNot);
        // The file is refused exactly when a reason is expected.
        EXPECT_EQ (read == nullptr, c.why != nullptr);
        EXPECT_TRUE (c.why != nullptr ? whyNot.contains (c.why) : whyNot.isEmpty()) << whyNot;
    }
}

//==============================================================================
// The product's processor holds the engine's buffers: too big for a stack.
class ProductPresetFolders : public testing::Test
{
protected:
    // The product's own folder below defaultMakerFolder. The tests delete it recursively, so they
    // work in the real per-user location rather than in a temporary folder.
    static juce::File productFolder()
    {
        return PluginState::defaultMakerFolder().getChildFile ("DezazodIZ");
    }
};

TEST_F (ProductPresetFolders, ConstructionCreatesTheFoldersAndListsThePresets)
{
    // Starts from nothing, so construction itself has to create the Presets folder.
    productFolder().deleteRecursively();
    {
        const auto first = std::make_unique<OrvaneEqAudioProcessor>();
        EXPECT_TRUE (productFolder().getChildFile ("Presets").isDirectory());
        EXPECT_EQ (first->pluginState.presetsFolder, productFolder().getChildFile ("Presets"));
        EXPECT_TRUE (first->pluginState.presetFiles.isEmpty());
    }

    // Written after the first processor is gone, so only the second construction can list them.
    writeTextFile (productFolder().getChildFile ("Presets/Factory/Warm.dynEQ"), "x");
    writeTextFile (productFolder().getChildFile ("Presets/Mine.dynEQ"), "x");
    writeTextFile (productFolder().getChildFile ("Presets/Mine.orvane"), "x");

    const auto second = std::make_unique<OrvaneEqAudioProcessor>();
    // The bank file comes before the loose one, and Mine.orvane is skipped because only the preset
    // extension is listed.
    EXPECT_EQ (namesOf (second->pluginState.presetFiles, second->pluginState.presetsFolder),
               (juce::StringArray { "Factory/Warm.dynEQ", "Mine.dynEQ" }));
    productFolder().deleteRecursively();
}

TEST_F (ProductPresetFolders, ConstructionWorksWithoutAWritableDataFolder)
{
    // A home whose parent is a regular file: nothing can be created below it, not even by root.
    ScopedTempFolder temp;
    const auto blocker = writeTextFile (temp.folder.getChildFile ("blocker"), "x");
    // HOME is saved and then restored at the end. Only EXPECT checks run in between, and these do
    // not return early, so the restore always runs.
    const juce::String previousHome (std::getenv ("HOME"));
    setenv ("HOME", blocker.getChildFile ("home").getFullPathName().toRawUTF8(), 1);

    {
        // Construction must succeed with an empty list, no presets folder, a failing save and the
        // preset name "Orvane".
        const auto processor = std::make_unique<OrvaneEqAudioProcessor>();
        EXPECT_TRUE (processor->pluginState.presetFiles.isEmpty());
        EXPECT_FALSE (processor->pluginState.presetsFolder.exists());
        EXPECT_FALSE (processor->pluginState.savePreset (processor->pluginState.presetFileForName ("Lead")));
        EXPECT_EQ (processor->pluginState.presetName, "Orvane");
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);
}

TEST_F (ProductPresetFolders, TheProductStateRoundTripsThroughAChunkAndAPresetFile)
{
    const auto source = std::make_unique<OrvaneEqAudioProcessor>();
    // Setting bypass to 1 turns processing off, which both the chunk and the preset file must
    // carry over.
    source->pluginState.findParameter ("bypass")->setValue (1.0f);
    EXPECT_FALSE (source->isProcessingEnabled());

    juce::MemoryBlock chunk;
    source->getStateInformation (chunk);

    const auto restored = std::make_unique<OrvaneEqAudioProcessor>();
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored->pluginState.findParameter ("bypass")->getValue(), 1.0f);
    EXPECT_FALSE (restored->isProcessingEnabled());
    // Restoring a bypassed state must not leave the processor suspended.
    EXPECT_FALSE (restored->isSuspended());

    ScopedTempFolder temp;
    const auto file = temp.folder.getChildFile ("Bypassed.dynEQ");
    // The file is saved outside any presets folder, so its bank becomes the name of the folder it
    // sits in.
    ASSERT_TRUE (source->pluginState.savePreset (file));

    const auto loaded = std::make_unique<OrvaneEqAudioProcessor>();
    loaded->pluginState.loadFromXml (PluginState::readPresetFile (file).get(), false);
    EXPECT_FALSE (loaded->isProcessingEnabled());
    EXPECT_EQ (loaded->pluginState.presetName, "Bypassed");
    EXPECT_EQ (loaded->pluginState.bank, temp.folder.getFileName());
}
TEST_F (ProductPresetFolders, AStateAnEarlierVersionSavedIsAPreset)
{
    // The plug-in's state inside a project an earlier build saved. Both the VST3 host state and the
    // plug-in's chunk inside it (JUCE's base 64) are 8 bytes of header, the text and a zero byte.
    const auto textOf = [] (const juce::MemoryBlock& chunk)
    {
        // Skips the 8 header bytes and the trailing zero byte; only sizes above 9 leave at least
        // one text byte, and anything shorter yields an empty string.
        return chunk.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9)
                                   : juce::String();
    };
    juce::MemoryBlock hostChunk;
    ASSERT_TRUE (juce::File (ORVANE_SOURCE_DIR).getChildFile ("tests/host/fixtures/saved-before-switches/VST3.state")
                     .loadFileAsData (hostChunk));
    const auto hostState = juce::parseXML (textOf (hostChunk));
    ASSERT_NE (hostState, nullptr);
    juce::MemoryBlock chunk;
    // The plug-in's chunk is the base 64 text inside the IComponent element of the host state.
    ASSERT_TRUE (chunk.fromBase64Encoding (hostState->getChildElementAllSubText ("IComponent", {})));

    ScopedTempFolder temp;
    const auto file = writeTextFile (temp.folder.getChildFile ("Earlier.dynEQ"), textOf (chunk));
    juce::String whyNot;
    const auto xml = PluginState::readPresetFile (file, &whyNot);
    ASSERT_NE (xml, nullptr) << whyNot;

    const auto processor = std::make_unique<OrvaneEqAudioProcessor>();
    processor->pluginState.loadFromXml (xml.get(), false);
    // Counts the parameters that the file actually names. More than 100 of them ensures that the
    // comparison covers most of the state rather than passing with nothing to compare.
    int compared = 0;
    for (auto* p : processor->pluginState.getParameters())
        if (xml->hasAttribute (p->getParameterID()))
        {
            EXPECT_FLOAT_EQ (p->getValue(), (float) xml->getDoubleAttribute (p->getParameterID())) << p->getParameterID();
            ++compared;
        }
    EXPECT_GT (compared, 100);
}
} // namespace
} // namespace preset_folder_test
