/*
 * Checks that the host thread can read the state chunk while the message thread keeps switching
 * presets, saving to one good file and one bad file, and resizing the editor. It also checks that
 * every chunk shows one complete state. The host thread parses each chunk and stops at the first
 * one that is unreadable or mixed. After the join, the main thread checks the collected problems
 * and that at least one chunk was checked.
 */
#include "SafeXmlReader.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace state_concurrency_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// Every parameter gets the same value and the preset and bank names are paired, so any chunk that
// mixes two states shows up as a mismatch.
std::unique_ptr<juce::XmlElement> stateWith (const juce::String& name, const juce::String& bank, const char* value)
{
    auto xml = std::make_unique<juce::XmlElement> ("PluginState");
    xml->setAttribute ("preset", name);
    xml->setAttribute ("bank", bank);
    xml->setAttribute ("PresetVersion", 1);
    for (auto id : { "plain", "switch", "mix", "type", "skewed" })
        xml->setAttribute (id, value);
    return xml;
}

// The host asks for the chunk on its own thread while the editor loads and saves presets on the
// message thread: every chunk must show one whole state, never a mix of two or a save half done.
TEST (StateConcurrency, ChunksNeverShowAHalfLoadedOrHalfSavedState)
{
    ScopedTempFolder temp;
    StateTestProcessor processor;
    auto& state = processor.pluginState;

    const auto stateA = stateWith ("A", "BankA", "0.25");
    const auto stateB = stateWith ("B", "BankB", "0.75");
    const auto fileA = temp.folder.getChildFile ("BankA/A.dynEQ");
    fileA.getParentDirectory().createDirectory();
    // The path lies under a plain file named "blocker", so its folder can never be created and
    // saving there must fail.
    const auto unwritable = writeTextFile (temp.folder.getChildFile ("blocker"), "x").getChildFile ("X/X.dynEQ");

    // Loading state A before the host thread starts means even its first chunk should be a whole
    // state.
    state.loadFromXml (stateA.get(), false);

    std::atomic<bool> done { false };
    std::atomic<int> chunks { 0 };
    // Only the host thread writes this, and the main thread reads it after the join, so the two
    // never touch it at once.
    juce::StringArray problems;

    std::thread host ([&]
    {
        while (! done.load())
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);

            // Skips the eight header bytes that come before the XML text in the binary chunk.
            const auto xml = SafeXmlReader::parseUtf8 (static_cast<const char*> (block.getData()) + 8, block.getSize() - 8);
            if (xml == nullptr)
            {
                problems.add ("unreadable chunk");
                break;
            }

            const auto name = xml->getStringAttribute ("preset");
            const auto bank = xml->getStringAttribute ("bank");
            const auto expectedValue = name == "A" ? "0.25" : "0.75";
            bool whole = (name == "A" && bank == "BankA") || (name == "B" && bank == "BankB");

            for (auto id : { "plain", "switch", "mix", "type", "skewed" })
                whole = whole && xml->getStringAttribute (id) == expectedValue;

            if (! whole)
            {
                problems.add (xml->toString (juce::XmlElement::TextFormat().singleLine()));
                break;
            }

            ++chunks;
        }
    });

    // Each round passes through both states, one good save, one failing save and a new editor
    // size, so the host has many chances to catch a step half done.
    for (int i = 0; i < 300; ++i)
    {
        state.loadFromXml (stateB.get(), false);
        state.loadFromXml (stateA.get(), false);
        EXPECT_TRUE (state.savePreset (fileA));
        // A failed save still has to leave every chunk whole.
        EXPECT_FALSE (state.savePreset (unwritable));
        processor.editorWidth = 600 + i;
        processor.editorHeight = 360 + i;
    }

    // The loop ends first and the join follows, and only after both does the main thread look at
    // the problems.
    done = true;
    host.join();

    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
    // This guards against a run where the host thread never finished a single chunk check.
    EXPECT_GT (chunks.load(), 0);
    EXPECT_LE (state.getNumStringProperties(), 2); // one "UIWidth" and one "UIHeight" at most
}
} // namespace
} // namespace state_concurrency_test
