/*
 * Tests the binary chunk a host saves and restores: a four-byte magic, a little-endian length
 * word, single-line XML text and a trailing zero byte, byte for byte equal to what JUCE's
 * copyXmlToBinary writes. Helpers build chunks by hand and overwrite the length word, so restores
 * can be fed short, overlong, mislabelled and malformed data; each such restore must leave values,
 * names and editor size unchanged and report only "restored". The later tests cover the editor
 * width and height, which travel as string properties once recorded, are held to the editor's
 * ratio and limits, and survive a save and restore unchanged.
 */
#include "RynAudioProcessor.h"
#include "SafeXmlReader.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace host_chunk_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// Reads the 32-bit little-endian word at a byte offset; offset 4 is the length word. The caller
// keeps offset + 4 within the block.
juce::uint32 readWord (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}

/** magic, the length of text, text, a zero byte */
juce::MemoryBlock chunkOfBytes (const juce::MemoryBlock& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // MemoryOutputStream writes ints little-endian, the order readWord reads.
    out.writeInt ((int) magic);
    // The length counts the text alone, not the zero byte after it, so a real chunk's length word
    // is its size less 9: 4 magic, 4 length and 1 zero.
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    out.flush();
    return block;
}

juce::MemoryBlock chunkOf (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    // getNumBytesAsUTF8 counts bytes without a terminator, so a multi-byte character adds all of
    // its bytes to the length.
    return chunkOfBytes (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), magic);
}

void setLengthWord (juce::MemoryBlock& block, juce::int32 length)
{
    // Overwrites the second 32-bit word in place, swapped on big-endian machines so it stays
    // little-endian; a negative length is stored as its bit pattern, -5 as 0xFFFFFFFB. The block
    // must hold at least 8 bytes.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
}

class HostChunk : public testing::Test
{
protected:
    void SetUp() override
    {
        // These five values and both names are what each refused restore is compared against.
        processor.setValues ({ 0.125f, 0.0f, 0.3f, 0.7f, 0.9f });
        processor.pluginState.presetName = "Lead";
        processor.pluginState.bank = "User";
        // The log records each restore's state events: "about,finished,restored" for a full load,
        // only "restored" for a refused one.
        processor.pluginState.addListener (&log);
    }

    void TearDown() override { processor.pluginState.removeListener (&log); }

    StateTestProcessor processor;
    StateEventLog log;
};

TEST_F (HostChunk, LayoutIsMagicLengthSingleLineTextAndAZeroByte)
{
    const auto block = processor.chunk();
    const auto* bytes = static_cast<const char*> (block.getData());

    // Nine bytes are framing, so a larger block carries some text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (readWord (block, 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text runs from after the two words up to but not including the final zero byte.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PluginState preset=\"Lead\" bank=\"User\""));
    EXPECT_TRUE (text.endsWith ("Human=\"0\"/></PluginState>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.containsChar (0));

    // The same bytes as JUCE's own XML chunk.
    juce::MemoryBlock juceChunk;
    // JUCE's helper frames the XML itself, so equality checks framing and text at once.
    juce::AudioProcessor::copyXmlToBinary (*processor.pluginState.createXml (true), juceChunk);
    EXPECT_EQ (block, juceChunk);
}

TEST_F (HostChunk, RestoredIntoAFreshInstanceGivesTheSameState)
{
    const auto block = processor.chunk();

    StateTestProcessor fresh;
    StateEventLog freshLog;
    fresh.pluginState.addListener (&freshLog);
    // The fresh instance's own listener must see the full load sequence, ending in restored.
    fresh.restore (block);

    EXPECT_EQ (bitsOf (fresh.values()), bitsOf (processor.values()));
    EXPECT_EQ (fresh.pluginState.presetName, "Lead");
    EXPECT_EQ (fresh.pluginState.bank, "User");
    EXPECT_EQ (fresh.getProgramName (3), "Lead");
    EXPECT_EQ (freshLog.events.joinIntoString (","), "about,finished,restored");
    EXPECT_FALSE (fresh.isSuspended());
    fresh.pluginState.removeListener (&freshLog);
}

TEST_F (HostChunk, RestoreHoldsTheCallbackLockAroundTheLoad)
{
    // Another thread must not get the audio lock while the value callbacks of a restore run.
    bool audioLockFree = true;
    // This callback runs during the restore's load; from inside it another thread tries the
    // callback lock, and a failed try shows the lock is held. tryEnter is used so the test cannot
    // hang waiting for it.
    processor.pluginState.addParameterCallback ("mix", [&] (float)
    {
        bool got = false;
        // A separate thread is needed because JUCE's CriticalSection is recursive: the thread
        // running the callback would always get the lock.
        std::thread other ([&]
        {
            got = processor.getCallbackLock().tryEnter();
            if (got)
                processor.getCallbackLock().exit();
        });
        other.join();
        audioLockFree = audioLockFree && got;
    });

    const auto block = processor.chunk();
    // Moving mix away from the chunk's value gives the restore a change to load into it, so its
    // callback has cause to run.
    processor.pluginState.findParameter ("mix")->setValue (0.9f);
    // The setValue above may have run the callback outside any restore; resetting keeps only the
    // restore's runs in the result.
    audioLockFree = true;
    processor.restore (block);
    // false means at least one callback inside the restore found the lock taken; if none ran at
    // all the flag stays true and the test fails.
    EXPECT_FALSE (audioLockFree);
}

TEST_F (HostChunk, MalformedChunksChangeNothingAndOnlyReportTheRestore)
{
    const auto good = processor.chunk();

    // Every chunk below carries other values and names than the instance has.
    StateTestProcessor other;
    // All values 1 and another preset name make any part of a bad chunk that slipped through show
    // as a change.
    other.setValues ({ 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    other.pluginState.presetName = "Other";
    // Taking a chunk with a size set records that size into the state, so a bad chunk that got
    // through would set editorWidth, which the loop checks stays 0.
    other.editorWidth = 900;
    other.editorHeight = 540;
    other.chunk();
    const auto otherChunk = other.chunk();
    // The text alone, without the 8 framing bytes and the zero, so chunkOf can wrap it again with
    // broken framing.
    const auto otherText = juce::String::fromUTF8 (static_cast<const char*> (otherChunk.getData()) + 8,
                                                   (int) otherChunk.getSize() - 9);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> cases;
    // The first three cases end early: no bytes, the magic only, and the magic and length word
    // with no text.
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "four bytes", juce::MemoryBlock ("VC2!", 4) });
    cases.push_back ({ "eight bytes", juce::MemoryBlock (otherChunk.getData(), 8) });
    // 0x21324357 differs from the default magic in its lowest byte only; 0x56433221 is the default
    // with its four bytes reversed.
    cases.push_back ({ "wrong magic", chunkOf (otherText, 0x21324357) });
    cases.push_back ({ "magic byte order swapped", chunkOf (otherText, 0x56433221) });

    auto zeroLength = chunkOf (otherText);
    // A zero length on a chunk that carries text must be refused rather than read as empty.
    setLengthWord (zeroLength, 0);
    cases.push_back ({ "length 0", zeroLength });

    auto negativeLength = chunkOf (otherText);
    // Stored as a 32-bit word, -5 must not be taken as a huge unsigned length.
    setLengthWord (negativeLength, -5);
    cases.push_back ({ "negative length", negativeLength });

    auto shortLength = chunkOf (otherText);
    // A length of 20 leaves only the first 20 text bytes, an incomplete element.
    setLengthWord (shortLength, 20);
    cases.push_back ({ "length cuts the text", shortLength });

    // This MemoryBlock constructor copies exactly one byte, so the zero becomes the first byte of
    // the text.
    juce::MemoryBlock zeroFirst ("\0", 1);
    zeroFirst.append (otherText.toRawUTF8(), otherText.getNumBytesAsUTF8());
    cases.push_back ({ "text starts with a zero byte", chunkOfBytes (zeroFirst) });
    // PluginStates differs from the expected PluginState by one letter, so only the tag is wrong.
    cases.push_back ({ "another element", chunkOf ("<PluginStates preset=\"Other\" plain=\"1.0\"/>") });
    cases.push_back ({ "not XML", chunkOf ("preset=Other") });
    // The pad attribute alone holds maxFileBytes characters, so with the rest of the element the
    // text exceeds that limit.
    cases.push_back ({ "text larger than a preset file may be",
                       chunkOf ("<PluginState preset=\"Other\" plain=\"1.0\" pad=\""
                                + juce::String::repeatedString ("x", (int) SafeXmlReader::maxFileBytes) + "\"/>") });
    // Both cut cases end inside the start tag, once right after a quoted value and once after a
    // trailing blank.
    cases.push_back ({ "attributes cut after a value", chunkOf ("<PluginState preset=\"Other\" plain=\"1.0\"") });
    cases.push_back ({ "attributes cut after a blank", chunkOf ("<PluginState preset=\"Other\" plain=\"1.0\" ") });
    // The entity would only expand to a preset name, yet a document type with an entity must still
    // be refused.
    cases.push_back ({ "document type with an entity",
                       chunkOf ("<!DOCTYPE x [<!ENTITY n \"Other\">]><PluginState preset=\"&n;\" plain=\"1.0\"/>") });

    // Invalid UTF-8 in an otherwise complete element: a lone continuation byte, an overlong "/",
    // an encoded surrogate, a code point above U+10FFFF and a sequence cut by the attribute's end.
    for (const char* bad : { "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82" })
    {
        // Each bad sequence sits inside the preset attribute of an element that is otherwise
        // complete, so only the encoding is at fault.
        const juce::String prefix ("<PluginState preset=\"Other");
        juce::MemoryBlock text (prefix.toRawUTF8(), prefix.getNumBytesAsUTF8());
        text.append (bad, std::strlen (bad));
        // 15 is the byte length of the closing text, from the quote through "/>".
        text.append ("\" plain=\"1.0\"/>", 15);
        // The case name carries the bad bytes in hex, so a failure says which sequence was
        // accepted.
        cases.push_back ({ "invalid UTF-8 " + juce::String::toHexString (bad, (int) std::strlen (bad)), chunkOfBytes (text) });
    }

    // Taken once: each case is compared with the state from before all restores, so one case's
    // change cannot hide behind the next.
    const auto before = bitsOf (processor.values());

    for (const auto& [name, block] : cases)
    {
        // Cleared per case so the log shows only this case's restore.
        log.events.clear();
        processor.restore (block);
        EXPECT_EQ (bitsOf (processor.values()), before) << name;
        EXPECT_EQ (processor.pluginState.presetName, "Lead") << name;
        EXPECT_EQ (processor.pluginState.bank, "User") << name;
        // No string properties means no editor size was taken from the bad chunk, since sizes
        // travel as string properties.
        EXPECT_EQ (processor.pluginState.getNumStringProperties(), 0) << name;
        EXPECT_EQ (processor.editorWidth.load(), 0) << name;
        EXPECT_EQ (log.events.joinIntoString (","), "restored") << name;
        EXPECT_FALSE (processor.isSuspended()) << name;
    }

    // A null pointer with a size, as a careless host might pass.
    log.events.clear();
    // setStateInformation is the host's entry; a null pointer with a size must be refused without
    // a read, reporting only the restore.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (log.events.joinIntoString (","), "restored");

    // The good chunk still loads afterwards.
    processor.restore (good);
    // The log was not cleared after the null call, so its "restored" comes first, followed by the
    // full sequence of the good load.
    EXPECT_EQ (log.events.joinIntoString (","), "restored,about,finished,restored");
}

TEST_F (HostChunk, EveryCutOfTheTextIsRefused)
{
    StateTestProcessor other;
    other.setValues ({ 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    const auto full = other.chunk();
    const auto textLength = full.getSize() - 9;
    const auto before = bitsOf (processor.values());

    // Every cut from 1 byte to one short of the full text is tried, each through two chunks.
    for (size_t cut = 1; cut < textLength; ++cut)
    {
        // Cut both ways: a length word that says so, and one that claims more than is there.
        auto honest = juce::MemoryBlock (full.getData(), 8 + cut);
        setLengthWord (honest, (juce::int32) cut);
        processor.restore (honest);

        // This one keeps the full text's length word while carrying only the cut bytes.
        auto overlong = juce::MemoryBlock (full.getData(), 8 + cut);
        processor.restore (overlong);

        // ASSERT stops at the first failing cut instead of reporting hundreds.
        ASSERT_EQ (bitsOf (processor.values()), before) << "cut at " << cut;
        ASSERT_EQ (processor.pluginState.presetName, "Lead") << "cut at " << cut;
    }

    // The whole text without its zero byte still loads: the length word is what counts.
    processor.restore (juce::MemoryBlock (full.getData(), full.getSize() - 1));
    // Matching other's values shows the load really happened.
    EXPECT_EQ (processor.values(), other.values());
}

TEST_F (HostChunk, ALengthBeyondTheDataReadsToTheEnd)
{
    auto block = processor.chunk();
    // 1 << 30 lies far beyond the block; the whole text is present, so restore reads to the end
    // and loads it, unlike the cut cases.
    setLengthWord (block, 1 << 30);
    // Zeroing first means the expected values can only come from the chunk.
    processor.setValues ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    processor.restore (block);
    // These are the SetUp values the chunk was taken with.
    EXPECT_EQ (processor.values(), (std::vector<float> { 0.125f, 0.0f, 0.3f, 0.7f, 0.9f }));
}

//==============================================================================
TEST_F (HostChunk, EditorSizeTravelsAsTwoStringPropertiesOnlyOnceRecorded)
{
    processor.editorHeight = 540;
    // Setting the height alone, before any chunk, adds nothing to the XML.
    EXPECT_FALSE (processor.pluginState.createXml (true)->hasAttribute ("UIHeight"));
    processor.chunk();
    EXPECT_EQ (processor.pluginState.getNumStringProperties(), 0); // width 0: nothing recorded

    processor.editorWidth = 900;
    // The size is recorded once; the first size recorded becomes the property's default, as the
    // default of 900 below shows.
    for (int i = 0; i < 3; ++i)
        processor.chunk();

    processor.editorWidth = 1000;
    processor.editorHeight = 600;
    // A later size changes each property's value but keeps the first recorded default.
    const auto block = processor.chunk();

    EXPECT_EQ (processor.pluginState.getNumStringProperties(), 2);
    EXPECT_EQ (processor.pluginState.findStringProperty ("UIWidth")->getValue(), "1000");
    EXPECT_EQ (processor.pluginState.findStringProperty ("UIWidth")->getDefaultValue(), "900");

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    // First and last index agree, so UIWidth appears once despite the repeated chunks.
    EXPECT_EQ (text.indexOf ("UIWidth"), text.lastIndexOf ("UIWidth"));
    // The two size attributes follow the last parameter attribute and come before the first child
    // element.
    EXPECT_TRUE (text.contains ("skewed=\"0.8999999761581421\" UIWidth=\"1000\" UIHeight=\"600\"><SeqPreset"));
}

TEST_F (HostChunk, AFreshInstanceTakesTheEditorSizeFromTheChunk)
{
    processor.editorWidth = 900;
    // 541 rather than 540, since 900 x 540 moves to 900 x 541 in the clamping test below, so this
    // size already fits and comes back exactly.
    processor.editorHeight = 541;
    const auto block = processor.chunk();

    StateTestProcessor fresh;
    fresh.restore (block);
    EXPECT_EQ (fresh.editorWidth.load(), 900);
    EXPECT_EQ (fresh.editorHeight.load(), 541);
}

TEST_F (HostChunk, AChunkWithoutSizesReturnsToTheFirstSizeRecorded)
{
    StateTestProcessor sizeless;
    // The fresh instance never recorded a size, so its chunk has no size properties.
    const auto sizelessChunk = sizeless.chunk();

    processor.editorWidth = 900;
    processor.editorHeight = 541;
    processor.chunk();
    processor.editorWidth = 1100;
    processor.editorHeight = 661;
    processor.chunk();

    // With no sizes in the chunk the properties fall back to their defaults, which hold 900 x 541,
    // the first size recorded.
    processor.restore (sizelessChunk);
    EXPECT_EQ (processor.editorWidth.load(), 900);
    EXPECT_EQ (processor.editorHeight.load(), 541);
}

TEST_F (HostChunk, EditorSizesFromChunksTakeTheEditorsRatioWithinItsLimits)
{
    // What the editor can show: a size a pixel off the ratio moves by that pixel, one beyond the
    // limits goes to them; a size that is no size counts as none.
    struct Case { const char* width; const char* height; int expectedWidth; int expectedHeight; };
    // 900 x 540 moves one pixel to the ratio; 100 x 50 and 99999 x 99999 go to the limits.
    // 2147483648 is one past the int32 maximum, so it and its negative count as no size, as do
    // zero, negative and non-numeric values. " 950px" yields 950 and 570.9 ends at 571.
    const std::vector<Case> cases {
        { "900", "540", 900, 541 },
        { "100", "50", RynAudioProcessor::minEditorWidth, RynAudioProcessor::minEditorHeight },
        { "99999", "99999", RynAudioProcessor::maxEditorWidth, RynAudioProcessor::maxEditorHeight },
        { "2147483648", "-2147483648", 0, 0 },
        { "0", "540", 0, 0 }, { "900", "0", 0, 0 }, { "-900", "540", 0, 0 },
        { "abc", "540", 0, 0 }, { " 950px", "570.9", 950, 571 },
    };

    for (const auto& c : cases)
    {
        // Editing the current XML leaves only the two size attributes different from a real chunk,
        // and copyXmlToBinary frames it as a host would get it.
        auto xml = processor.pluginState.createXml (true);
        xml->setAttribute ("UIWidth", c.width);
        xml->setAttribute ("UIHeight", c.height);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

        // A fresh instance per case, so no size from an earlier case remains.
        StateTestProcessor fresh;
        fresh.restore (block);
        EXPECT_EQ (fresh.editorWidth.load(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (fresh.editorHeight.load(), c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST_F (HostChunk, EverySizeTheEditorCanGiveComesBackFromTheChunkUnchanged)
{
    // JUCE's constrainer at the editor's ratio and limits, one edge deciding and the other
    // following: every size the corner or a host's view can have left in a project, now or by
    // an earlier build of this plug-in.
    juce::ComponentBoundsConstrainer constrainer;
    // The ratio is a float quotient widened to double.
    constrainer.setFixedAspectRatio ((double) (1202.0f / 722.0f));
    constrainer.setSizeLimits (RynAudioProcessor::minEditorWidth, RynAudioProcessor::minEditorHeight,
                               RynAudioProcessor::maxEditorWidth, RynAudioProcessor::maxEditorHeight);
    std::vector<juce::Rectangle<int>> saved;

    // The first loop lets each width decide, stretching only the right edge so the height follows;
    // the second lets each height decide through the bottom edge.
    for (int width = RynAudioProcessor::minEditorWidth; width <= RynAudioProcessor::maxEditorWidth; ++width)
    {
        juce::Rectangle<int> size (width, 1);
        constrainer.checkBounds (size, size, {}, false, false, false, true);
        saved.push_back (size);
    }

    for (int height = RynAudioProcessor::minEditorHeight; height <= RynAudioProcessor::maxEditorHeight; ++height)
    {
        juce::Rectangle<int> size (1, height);
        constrainer.checkBounds (size, size, {}, false, false, true, false);
        saved.push_back (size);
    }

    // Failures stop after five so a systematic error does not list every size.
    int changed = 0;
    for (const auto& size : saved)
    {
        processor.editorWidth = size.getWidth();
        processor.editorHeight = size.getHeight();
        const auto block = processor.chunk();
        processor.restore (block);

        // Each size goes through a chunk and back into the same instance and must come out as it
        // went in.
        if (processor.editorWidth.load() != size.getWidth() || processor.editorHeight.load() != size.getHeight())
        {
            ADD_FAILURE() << size.getWidth() << " x " << size.getHeight() << " came back as "
                          << processor.editorWidth.load() << " x " << processor.editorHeight.load();
            if (++changed == 5)
                break;
        }
    }
}
} // namespace
} // namespace host_chunk_test
