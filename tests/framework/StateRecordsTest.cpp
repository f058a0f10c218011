/*
 * Exercises StateRecords, which writes a plug-in's extra records into a "PluginState" element and
 * reads them back. It covers samples, envelope shapes, int and float lists, wavetables, the step
 * sequencer, the modulation matrix and XML providers. The fixture gives two ProductRecords objects
 * with the same registrations: one is written through write(), and read() restores it into the
 * other, in roundTrip() by way of the single-line text a host chunk would carry. Many cases feed
 * damaged or extreme text and check that counts, lengths and indices stay bounded and old values
 * are kept or reset as specified. The last tests cover the StateRecordText helpers on their own.
 */
#include "MessagePump.h"
#include "SampleAudioCodec.h"
#include "StateRecordText.h"
#include "StateRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace state_records_test
{
using namespace orvane;

namespace
{
// One step of 16-bit audio is 1/32768 of full scale. The 1.001 factor adds a 0.1% margin, and the
// result is the largest error the FLAC round trip may show.
constexpr float flac16Step = 1.001f / 32768.0f;

// Channel c carries 440 × (c + 1) Hz at amplitude 0.5, so channel 1 is 880 Hz. The channels
// therefore differ, and any copy of one into the other can be seen. The same arguments always
// rebuild the same buffer for comparison.
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (c + 1) * i / rate));

    return buffer;
}

// Returns nullptr when the text does not parse, which the callers guard against with ASSERT_NE or
// by building only valid text.
std::unique_ptr<juce::XmlElement> parseRecordXml (const juce::String& text)
{
    return juce::parseXML (text);
}

/** A wavetable entry that remembers the files it was asked to load. */
struct RecordingWavetable : WavetableEntry
{
    using WavetableEntry::WavetableEntry;

    // Records the path and flag instead of loading anything, so the tests can check where a stored
    // path resolved and whether it was treated as an expansion.
    void loadFromFile (const juce::File& file, bool expansion) override
    {
        loadedFiles.add (file);
        lastExpansionFlag = expansion;
    }

    juce::Array<juce::File> loadedFiles;
    bool lastExpansionFlag = false;
};

// Writes an "Extra" child only when value is non-empty. On restore it counts the call and notes a
// null element, so the tests can see it is called even when its child is absent.
struct TestProvider : StateXmlProvider
{
    juce::String getStateXmlName() const override { return "Extra"; }

    std::unique_ptr<juce::XmlElement> createStateXml() override
    {
        if (value.isEmpty())
            return nullptr;

        auto e = std::make_unique<juce::XmlElement> ("Extra");
        e->setAttribute ("value", value);
        return e;
    }

    void restoreFromStateXml (const juce::XmlElement* element) override
    {
        ++restoreCalls;
        receivedNull = element == nullptr;
        // A missing child empties the value, so a second round trip with no child leaves nothing
        // behind.
        value = element != nullptr ? element->getStringAttribute ("value") : juce::String();
    }

    juce::String value;
    int restoreCalls = 0;
    bool receivedNull = false;
};

// Records events in the order they arrive; the two sampleCleared overloads are told apart by their
// text.
struct SampleEvents : SampleData::Listener
{
    void sampleReloadStarting (SampleData&) override { events.add ("reload"); }
    void sampleCleared (SampleData&) override { events.add ("cleared(sample)"); }
    void sampleCleared() override { events.add ("cleared()"); }
    juce::StringArray events;
};

struct MatrixEvents : ModMatrix::Listener
{
    void matrixReloadStarting() override { events.add ("start"); }
    // Each row change is stored as "row:detail", so the matrix test can check the last entry is
    // "12:0".
    void matrixRowChanged (int row, int detail) override { events.add (juce::String (row) + ":" + juce::String (detail)); }
    juce::StringArray events;
};

// One counter serves all five listener kinds. A test attaches it to a single record and checks how
// many notifications one read produced.
struct CountingListener : IntListProperty::Listener, FloatListProperty::Listener, StepSequencer::Listener,
                          EnvelopeShape::Listener, WavetableEntry::Listener
{
    void intListChanged() override { ++calls; }
    void floatListChanged (FloatListProperty&) override { ++calls; }
    void sequencerChanged() override { ++calls; }
    void envelopeShapeChanged (const juce::String& shapeName) override { ++calls; lastName = shapeName; }
    void wavetableChanged (WavetableEntry&) override { ++calls; }
    int calls = 0;
    juce::String lastName;
};

/** A product's records, registered alike in the instance that writes a state and the one that reads it. */
struct ProductRecords
{
    // Source and target run this same constructor, so every name the writer uses is registered in
    // the reader too.
    ProductRecords()
    {
        // The main sample is stored as FLAC. The sliced one is stored as WAV and has two slices,
        // which the tests rely on when they check exact audio and slice limits.
        sample.storeAsWav = false;
        slicedSample.sliced = true;
        slicedSample.storeAsWav = true;
        records.addSample (&sample);
        records.addSample (&slicedSample);
        // The shape's second argument is 4, and the round-trip test later checks that its rendered
        // table has four values.
        shape = &records.addEnvelopeShape (std::make_unique<EnvelopeShape> ("Env1", 4, true));
        intList = &records.addIntList (std::make_unique<IntListProperty> ("Order", 4));
        // The cast relies on addWavetable returning the entry passed in, which was made as a
        // RecordingWavetable. "Table" is written as a child element, while the entries created
        // with false are written as attributes, as the layout test shows.
        tableChild = static_cast<RecordingWavetable*> (&records.addWavetable (std::make_unique<RecordingWavetable> ("Table", true)));
        tableFile = static_cast<RecordingWavetable*> (&records.addWavetable (std::make_unique<RecordingWavetable> ("TableFile", false)));
        // The extra true marks an expansion entry: its file resolves under "Expansions" whatever
        // wavetablesInExpansions says.
        expansionFile = static_cast<RecordingWavetable*> (&records.addWavetable (std::make_unique<RecordingWavetable> ("ExpFile", false, true)));
        // Thirteen rows, guarded by callbackLock, which is declared first so it is built before
        // the matrix and destroyed after it.
        matrix = &records.setModMatrix (std::make_unique<ModMatrix> (13, callbackLock));
        records.addXmlProvider (&provider);
        // With false, "Levels" is written as whole hundredths. "Curve" below, created with true,
        // is written as decimals.
        hundredths = &records.addFloatList (std::make_unique<FloatListProperty> ("Levels", 3, false));
        decimals = &records.addFloatList (std::make_unique<FloatListProperty> ("Curve", 2, true));
        // Each list in group "g" holds three values.
        group = &records.addFloatListGroup (std::make_unique<FloatListGroup> ("g", 3));
    }

    juce::CriticalSection callbackLock;
    // The samples are registered by pointer, so they are declared before records and outlive it.
    SampleData sample { "Sample1" };
    SampleData slicedSample { "Loop", 2 };
    TestProvider provider;
    StateRecords records;
    EnvelopeShape* shape = nullptr;
    IntListProperty* intList = nullptr;
    RecordingWavetable* tableChild = nullptr;
    RecordingWavetable* tableFile = nullptr;
    RecordingWavetable* expansionFile = nullptr;
    ModMatrix* matrix = nullptr;
    FloatListProperty* hundredths = nullptr;
    FloatListProperty* decimals = nullptr;
    FloatListGroup* group = nullptr;
};

class StateRecordsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Inside this process's own home: ctest runs tests in parallel processes, and a name
        // free in the shared temporary folder could be taken and deleted by another one.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getNonexistentChildFile ("orvane-records", "", false);
        folder.createDirectory();
        // Passed to readAfterParameters as the root for wavetable files; the folder itself is
        // never created.
        makerFolder = folder.getChildFile ("Maker");
    }

    // Deleting the folder also removes any library sample files the tests wrote beside their
    // presets.
    void TearDown() override { folder.deleteRecursively(); }

    /** The writer's places in a "PluginState" element, in the state's order, with parameters and
        string properties standing between them. */
    static std::unique_ptr<juce::XmlElement> write (StateRecords& records, bool forHost = true, const juce::File& preset = {})
    {
        auto xml = std::make_unique<juce::XmlElement> ("PluginState");
        // A host write (forHost true) embeds the samples. A preset write can instead put a library
        // sample in a file beside the preset.
        records.writeSamples (*xml, forHost, preset);
        xml->setAttribute ("PresetVersion", 1);
        records.writeEnvelopes (*xml);
        xml->setAttribute ("UIWidth", "600");
        // Written last, so its attributes follow "UIWidth" and its children follow the envelopes,
        // giving the layout the layout test expects.
        records.writeAfterStringProperties (*xml);
        return xml;
    }

    void read (StateRecords& records, const juce::XmlElement& xml, bool fromHost = true, const juce::File& preset = {})
    {
        // Envelopes, then int lists and the matrix, then everything else, which mirrors the
        // writer's order. Passing fromHost false with a preset file is what triggers the
        // library-file path for samples.
        records.readEnvelopes (xml);
        records.readIntListsAndMatrix (xml);
        records.readAfterParameters (xml, fromHost, preset, makerFolder);
    }

    /** Writes source, passes it through the single-line text of the host chunk, and reads it into
        target. */
    void roundTrip (StateRecords& from, StateRecords& to)
    {
        // Converting to single-line text and parsing it back proves the values survive as text,
        // not only as attributes in memory.
        const auto text = write (from)->toString (juce::XmlElement::TextFormat().singleLine());
        const auto reparsed = parseRecordXml (text);
        // Inside a void helper, ASSERT_NE only leaves roundTrip, so read() never runs on a null
        // element.
        ASSERT_NE (reparsed, nullptr);
        read (to, *reparsed);
    }

    juce::File folder, makerFolder;
    ProductRecords source, target;
};

//==============================================================================
// Element layout

TEST_F (StateRecordsTest, AnUnusedFrameworkWritesOnlyTheConstantSequencerChild)
{
    // With nothing registered, the only output is the sequencer child with its defaults. The
    // element gets no attributes at all.
    StateRecords records;
    auto xml = std::make_unique<juce::XmlElement> ("PluginState");
    records.writeSamples (*xml, true, {});
    records.writeEnvelopes (*xml);
    records.writeAfterStringProperties (*xml);

    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    const auto* seq = xml->getChildElement (0);
    EXPECT_EQ (seq->getTagName(), "SeqPreset");

    // Both the order and the exact text of all seven default attributes are fixed.
    const char* expected[][2] = { { "Version", "2" }, { "Seq", "" },  { "Speed", "0.0" }, { "Steps", "16" },
                                  { "ArpMode", "0" }, { "Name", "---" }, { "Human", "0" } };
    ASSERT_EQ (seq->getNumAttributes(), 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (seq->getAttributeName (i), expected[i][0]);
        EXPECT_EQ (seq->getAttributeValue (i), expected[i][1]);
    }

    // The sequencer is changed first so that reading the default child visibly resets steps,
    // speed, step count and name.
    records.getSequencer().addStep (1, 2, 0.3f, true);
    records.getSequencer().speed = 2.0;
    records.readAfterParameters (*xml, true, {}, {});
    EXPECT_EQ (records.getSequencer().getNumSteps(), 0);
    EXPECT_EQ (records.getSequencer().speed, 0.0);
    EXPECT_EQ (records.getSequencer().stepCount, 16);
    EXPECT_EQ (records.getSequencer().name, "---");
}

TEST_F (StateRecordsTest, RecordsTakeTheirPlacesInTheElement)
{
    // Only the main sample gets audio, so "Loop" is absent from the children. A non-empty provider
    // and one group list make "Extra" and "g" appear.
    source.sample.setAudio (makeSine (1, 64), 48000.0);
    source.provider.value = "x";
    source.group->addList();

    const auto xml = write (source.records);

    juce::StringArray children;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName());

    EXPECT_EQ (children.joinIntoString (" "), "Sample1 Env1 Table Matrix SeqPreset Extra g");

    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));

    // writeSamples and writeEnvelopes add no attributes: every attribute after "UIWidth" comes
    // from writeAfterStringProperties.
    EXPECT_EQ (attributes.joinIntoString (" "), "PresetVersion UIWidth Order TableFile ExpFile Levels Curve");
}

//==============================================================================
// Samples

TEST_F (StateRecordsTest, FlacSampleRoundTripsWithinSixteenBits)
{
    auto& s = source.sample;
    s.setAudio (makeSine (2, 3000), 48000.0);
    s.fileName = "kick.wav";
    s.loopStart = 100;
    s.loopEnd = 2000;
    s.keyNote = 62.5;
    s.bpm = 97.25;
    s.key = "D";
    s.scale = "Minor";

    // The main sample is stored as FLAC, so the audio is checked against a tolerance below, while
    // every other field must come back exactly.
    roundTrip (source.records, target.records);

    auto& t = target.sample;
    ASSERT_TRUE (t.hasAudio());
    EXPECT_EQ (t.length, 3000);
    EXPECT_EQ (t.fileName, "kick.wav");
    EXPECT_EQ (t.loopStart, 100);
    EXPECT_EQ (t.loopEnd, 2000);
    EXPECT_EQ (t.keyNote, 62.5);
    EXPECT_EQ (t.bpm, 97.25);
    EXPECT_EQ (t.key, "D");
    EXPECT_EQ (t.scale, "Minor");
    EXPECT_EQ (t.sampleRate, 48000.0);

    const auto expected = makeSine (2, 3000);
    float worst = 0.0f;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            worst = std::max (worst, std::abs (t.getAudio()->getSample (c, i) - expected.getSample (c, i)));

    EXPECT_LE (worst, flac16Step);
    // A 0.5-amplitude sine has an RMS of about 0.354, so this checks that real audio came back on
    // channel 0.
    EXPECT_GT (t.getAudio()->getRMSLevel (0, 0, 3000), 0.3f);
}

TEST_F (StateRecordsTest, WavSampleWithSlicesRoundTripsExactly)
{
    auto& s = source.slicedSample;
    s.setAudio (makeSine (2, 500, 44100.0), 44100.0);
    // These three points come back unchanged after the read, and they bound the slice indices in
    // the test that follows.
    s.setSlicePoints ({ 0.0, 0.125, 0.5 });
    s.setSlice (0, { 0.25f, 0.75f, true, false, 1.5, 0.1, 7 });
    s.setSlice (1, { -1.0f, 2.0f, false, true, -3.25, 1.0e-3, -2 });
    s.sliceStartIndex = 1;
    s.sliceEndIndex = 2;

    const auto xml = write (source.records);
    const auto* element = xml->getChildByName ("Loop");
    ASSERT_NE (element, nullptr);
    // Slice points are written with twenty decimals.
    EXPECT_EQ (element->getStringAttribute ("SlicePoints"),
               "0.00000000000000000000,0.12500000000000000000,0.50000000000000000000");
    // Sixteen items: eight per slice for the sample's two slices.
    EXPECT_EQ (StateRecordText::splitList (element->getStringAttribute ("SliceData"), 100).size(), 16);

    // This reads through the default multi-line text rather than the single-line chunk form.
    read (target.records, *parseRecordXml (xml->toString()));

    auto& t = target.slicedSample;
    ASSERT_TRUE (t.hasAudio());
    EXPECT_EQ (t.sampleRate, 44100.0);
    EXPECT_EQ (t.getSlicePoints(), juce::Array<double> ({ 0.0, 0.125, 0.5 }));
    EXPECT_EQ (t.sliceStartIndex, 1);
    EXPECT_EQ (t.sliceEndIndex, 2);

    const auto slice0 = t.getSlice (0), slice1 = t.getSlice (1);
    EXPECT_EQ (slice0.start, 0.25f);
    EXPECT_EQ (slice0.end, 0.75f);
    EXPECT_TRUE (slice0.flagA);
    EXPECT_FALSE (slice0.flagB);
    EXPECT_EQ (slice0.valueA, 1.5);
    EXPECT_DOUBLE_EQ (slice0.valueB, 0.1);
    EXPECT_EQ (slice0.number, 7);
    EXPECT_EQ (slice1.start, -1.0f);
    EXPECT_TRUE (slice1.flagB);
    EXPECT_EQ (slice1.valueA, -3.25);
    EXPECT_EQ (slice1.number, -2);

    const auto expected = makeSine (2, 500, 44100.0);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ (t.getAudio()->getSample (c, i), expected.getSample (c, i)) << c << " " << i;
}

// The mono source must come back with two equal channels. Each removed attribute takes its
// default: loopEnd follows the length (256 frames give 255), keyNote becomes 60, bpm 120 and key
// "---".
TEST_F (StateRecordsTest, MonoSampleFillsBothChannelsAndDefaultsFollowTheLength)
{
    source.sample.setAudio (makeSine (1, 256), 48000.0);
    auto xml = write (source.records);
    auto* element = xml->getChildByName ("Sample1");
    for (auto* attribute : { "LoopStart", "LoopEnd", "SampleKeyNote", "BPM", "Key", "Scale", "FileName" })
        element->removeAttribute (attribute);
    element->setTagName ("SAMPLE1"); // tags are matched ignoring case

    // Non-default starting values show that the defaults are applied rather than left over.
    target.sample.keyNote = 1.0;
    target.sample.bpm = 1.0;
    read (target.records, *xml);

    auto& t = target.sample;
    ASSERT_TRUE (t.hasAudio());
    EXPECT_EQ (t.getAudio()->getNumChannels(), 2);
    EXPECT_EQ (t.loopStart, 0);
    EXPECT_EQ (t.loopEnd, 255);
    EXPECT_EQ (t.keyNote, 60.0);
    EXPECT_EQ (t.bpm, 120.0);
    EXPECT_EQ (t.key, "---");

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (t.getAudio()->getSample (0, i), t.getAudio()->getSample (1, i));
}

TEST_F (StateRecordsTest, AbsentSampleIsClearedAndItsListenersToldTwice)
{
    target.sample.setAudio (makeSine (2, 100), 48000.0);
    target.sample.setSlicePoints ({ 1.0 });
    SampleEvents events;
    target.sample.addListener (&events);

    // Reading the state without the element clears audio, length, slice points and the busy flag.
    // Listeners hear the sample-taking overload first, then the plain one.
    read (target.records, *write (source.records)); // the source sample has no audio: no element

    EXPECT_FALSE (target.sample.hasAudio());
    EXPECT_EQ (target.sample.length, 0);
    EXPECT_TRUE (target.sample.getSlicePoints().isEmpty());
    EXPECT_FALSE (target.sample.getSharedStatus().busy);
    EXPECT_EQ (events.events.joinIntoString (" "), "cleared(sample) cleared()");
    target.sample.removeListener (&events);
}

// In every case below, the audio, its length and the file name are kept, while the "Length" claim
// of 10 is ignored. Key, scale and status are reset.
TEST_F (StateRecordsTest, UndecodableAudioKeepsTheSampleApartFromKeyAndScale)
{
    target.sample.setAudio (makeSine (2, 100), 48000.0);
    target.sample.key = "E";
    target.sample.scale = "Major";
    target.sample.fileName = "old";
    // Status is set only once. After the first case it is already 0, so the later cases check that
    // it stays 0.
    target.sample.getSharedStatus().status = 5;

    for (const char* audio : { "", "12", "8.AAAA", "8.!!!!!!", "-8.AAAAAAAAAAA", "99999999999999999999.A",
                               "2147483647.AAAA", "4.AAAAAA" /* decodes, but is no audio file */ })
    {
        const auto xml = parseRecordXml (juce::String ("<PluginState><Sample1 FileName=\"new\" Length=\"10\" AudioBuffer=\"")
                                + audio + "\"/></PluginState>");
        read (target.records, *xml);

        EXPECT_TRUE (target.sample.hasAudio()) << audio;
        EXPECT_EQ (target.sample.length, 100) << audio;
        EXPECT_EQ (target.sample.fileName, "old") << audio;
        EXPECT_EQ (target.sample.key, "---") << audio;
        EXPECT_EQ (target.sample.scale, "---") << audio;
        EXPECT_EQ (target.sample.getSharedStatus().status.load(), 0) << audio;
    }
}

// Each case rewrites the same element and reads it into the same target. The claimed length is cut
// to the 300 decoded frames, and the loop points are then held inside it.
TEST_F (StateRecordsTest, ClaimedLengthsAreCutToTheDecodedAudio)
{
    source.sample.setAudio (makeSine (2, 300), 48000.0);
    source.sample.storeAsWav = true;
    target.sample.storeAsWav = true;
    const auto xml = write (source.records);
    auto* element = xml->getChildByName ("Sample1");

    struct Case { const char* length; const char* loopStart; const char* loopEnd; int expectedLength, expectedStart, expectedEnd; };
    const Case cases[] = {
        { "300", "10", "299", 300, 10, 299 },
        { "2147483647", "0", "999999", 300, 0, 299 },
        { "-5", "3", "-9", 0, 3, -9 },           // no audio to index: loop points stay as read
        { "120", "-40", "5000", 120, 0, 119 },
        { "junk", "1", "2", 0, 1, 2 },
    };

    for (const auto& c : cases)
    {
        element->setAttribute ("Length", c.length);
        element->setAttribute ("LoopStart", c.loopStart);
        element->setAttribute ("LoopEnd", c.loopEnd);
        read (target.records, *xml);

        EXPECT_EQ (target.sample.length, c.expectedLength) << c.length;
        // getAudio() is dereferenced in every case, so even a length of 0 must leave a buffer, one
        // with no samples.
        EXPECT_EQ (target.sample.getAudio()->getNumSamples(), c.expectedLength) << c.length;
        EXPECT_EQ (target.sample.loopStart, c.expectedStart) << c.length;
        EXPECT_EQ (target.sample.loopEnd, c.expectedEnd) << c.length;
    }
}

TEST_F (StateRecordsTest, WavHeaderClaimingMoreDataThanPresentIsNotBelieved)
{
    juce::MemoryBlock wav;
    ASSERT_TRUE (SampleAudioCodec::encode (makeSine (2, 64), 48000.0, true, wav));

    // Claim a data chunk far longer than the bytes that follow it.
    auto* bytes = static_cast<char*> (wav.getData());
    bool patched = false;

    // The search starts past the first twelve bytes. The bound keeps both the four-byte tag and
    // the four-byte size after it inside the block.
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
    {
        if (memcmp (bytes + i, "data", 4) == 0)
        {
            const juce::uint32 huge = 0x7ffffff0;
            memcpy (bytes + i + 4, &huge, 4);
            patched = true;
            break;
        }
    }

    ASSERT_TRUE (patched);
    // Both the text's Length and the patched header claim far more than the bytes that are
    // present.
    const auto xml = parseRecordXml ("<PluginState><Sample1 Length=\"100000000\" AudioBuffer=\"" + wav.toBase64Encoding() + "\"/></PluginState>");
    target.sample.storeAsWav = true;
    read (target.records, *xml);

    // The claim is held to the bytes present: the audio, a few frames' worth of header, zeros.
    auto& t = target.sample;
    ASSERT_TRUE (t.hasAudio());
    EXPECT_GE (t.length, 64);
    // This allows 64 frames of audio plus at most every remaining byte read as extra 8-byte
    // frames. For example, a 600-byte block allows 64 + (600 − 512) / 8 = 75 frames.
    EXPECT_LE (t.length, 64 + (int) (wav.getSize() - 64 * 8) / 8);

    const auto expected = makeSine (2, 64);
    for (int i = 0; i < t.length; ++i)
        ASSERT_EQ (t.getAudio()->getSample (1, i), i < 64 ? expected.getSample (1, i) : 0.0f) << i;
}

TEST_F (StateRecordsTest, DamagedAudioBlocksNeverReadPastTheirData)
{
    // Byte damage anywhere in an encoded sample, headers included: the load either fails and keeps
    // the old audio, or yields audio no longer than the text claims and the decoder holds.
    for (const bool asWav : { false, true })
    {
        juce::MemoryBlock encoded;
        ASSERT_TRUE (SampleAudioCodec::encode (makeSine (2, 2000), 48000.0, asWav, encoded));
        // A fixed seed per format makes each failing trial reproducible by its number.
        juce::Random random (asWav ? 11 : 7);
        target.sample.storeAsWav = asWav;

        for (int trial = 0; trial < 300; ++trial)
        {
            auto damaged = encoded;
            auto* bytes = static_cast<juce::uint8*> (damaged.getData());
            // Each trial changes between one and eight bytes.
            const int numHits = 1 + random.nextInt (8);

            for (int i = 0; i < numHits; ++i)
            {
                // Mostly the first bytes, where the headers are.
                const int limit = random.nextBool() ? juce::jmin (64, (int) damaged.getSize()) : (int) damaged.getSize();
                bytes[random.nextInt (limit)] = (juce::uint8) random.nextInt (256);
            }

            // One trial in four also cuts the block to a random shorter size.
            if (random.nextInt (4) == 0)
                damaged.setSize ((size_t) random.nextInt ((int) damaged.getSize()));

            // The target gets fresh audio before each read, so a failed load leaves a known
            // 10-frame buffer rather than the result of the previous trial.
            target.sample.setAudio (makeSine (2, 10), 48000.0);
            const auto xml = parseRecordXml ("<PluginState><Sample1 Length=\"2000\" AudioBuffer=\"" + damaged.toBase64Encoding() + "\"/></PluginState>");
            read (target.records, *xml);

            ASSERT_LE (target.sample.length, 2000) << trial;
            // Whether or not the load succeeds, the buffer must match the reported length.
            ASSERT_EQ (target.sample.getAudio()->getNumSamples(), target.sample.length) << trial;
        }
    }
}

TEST_F (StateRecordsTest, SliceTextsBeyondTheSampleAreDroppedAndIndicesBounded)
{
    source.slicedSample.setAudio (makeSine (2, 50), 48000.0);
    auto xml = write (source.records);
    auto* element = xml->getChildByName ("Loop");

    // Three whole slices and half of a fourth for a sample that has two.
    element->setAttribute ("SliceData", "1,2,1,1,3,4,5,0,6,7,0,0,8,9,10,0,11,12,1,1,13,14,15,0,16,17,1");
    element->setAttribute ("SlicePoints", "0.1,0.2,0.3");
    element->setAttribute ("SliceStartIndex", "-7");
    element->setAttribute ("SliceEndIndex", "99");
    read (target.records, *xml);

    // Only the sample's two slices are filled, and the rest of the text is dropped. Slice 1 reads
    // items 8 to 15, so its start is 6 and its number, the seventh item, is 10.
    EXPECT_EQ (target.slicedSample.getNumSlices(), 2);
    EXPECT_EQ (target.slicedSample.getSlice (1).start, 6.0f);
    EXPECT_EQ (target.slicedSample.getSlice (1).number, 10);
    // The indices are held to the three points: -7 rises to 0 and 99 falls to 2.
    EXPECT_EQ (target.slicedSample.sliceStartIndex, 0);
    EXPECT_EQ (target.slicedSample.sliceEndIndex, 2);

    // A truncated list fills only the whole slices it holds; far too many points are capped.
    juce::String manyPoints;
    for (int i = 0; i < SampleData::maxSlicePoints + 50; ++i)
        manyPoints << i << ",";

    // Ten items: one whole slice and two left over.
    element->setAttribute ("SliceData", "20,21,0,0,22,23,24,0,30,31");
    element->setAttribute ("SlicePoints", manyPoints);
    element->removeAttribute ("SliceEndIndex");
    read (target.records, *xml);

    // Slice 0 takes 20, while slice 1 keeps its start of 6 from the previous read.
    EXPECT_EQ (target.slicedSample.getSlice (0).start, 20.0f);
    EXPECT_EQ (target.slicedSample.getSlice (1).start, 6.0f);
    EXPECT_EQ (target.slicedSample.getSlicePoints().size(), SampleData::maxSlicePoints);
    // With "SliceEndIndex" removed, the end index lands on the last of the capped points.
    EXPECT_EQ (target.slicedSample.sliceEndIndex, SampleData::maxSlicePoints - 1);
}

TEST_F (StateRecordsTest, LibrarySampleTravelsInAFileBesideThePreset)
{
    // The dots in the folder name and the preset name show that only the preset's last extension
    // is replaced: "My.Song.dynEQ" gives "My.Song.sliceLoop".
    const auto bank = folder.getChildFile ("Pre.sets").getChildFile ("Bank");
    bank.createDirectory();
    const auto preset = bank.getChildFile ("My.Song.dynEQ");
    const auto libraryFile = bank.getChildFile ("My.Song.sliceLoop");

    source.sample.fromLibrary = true;
    target.sample.fromLibrary = true;
    source.sample.setAudio (makeSine (2, 400), 44100.0);
    source.sample.bpm = 140.0;

    // The host chunk carries the sample itself.
    EXPECT_NE (write (source.records, true, preset)->getChildByName ("Sample1"), nullptr);
    EXPECT_FALSE (libraryFile.exists());

    // With library files suppressed, a preset write leaves out the element and writes no file.
    source.records.suppressLibraryFiles = true;
    EXPECT_EQ (write (source.records, false, preset)->getChildByName ("Sample1"), nullptr);
    EXPECT_FALSE (libraryFile.exists());

    source.records.suppressLibraryFiles = false;
    // A normal preset write also leaves out the element, but writes the sample as an XML file
    // beside the preset.
    const auto presetXml = write (source.records, false, preset);
    EXPECT_EQ (presetXml->getChildByName ("Sample1"), nullptr);
    ASSERT_TRUE (libraryFile.existsAsFile());
    EXPECT_TRUE (libraryFile.loadFileAsString().startsWith ("<?xml"));

    SampleEvents events;
    target.sample.addListener (&events);
    target.sample.setAudio (makeSine (2, 10), 44100.0);
    // Reading the preset only records the file and announces a reload. The audio loads later, so
    // the message loop is pumped until the load has finished.
    read (target.records, *presetXml, false, preset);

    EXPECT_EQ (target.sample.pendingFile, libraryFile.getFullPathName());
    EXPECT_EQ (events.events.joinIntoString (" "), "reload");

    orvane::test::pumpUntil ([&] { return target.sample.isReady() && ! target.sample.isLoading(); },
                             "the library sample to load");

    ASSERT_TRUE (target.sample.isReady());
    ASSERT_TRUE (target.sample.hasAudio());
    EXPECT_EQ (target.sample.length, 400);
    // The bpm comes back although the preset element lacked the sample, so it travels in the
    // library file.
    EXPECT_EQ (target.sample.bpm, 140.0);
    target.sample.removeListener (&events);
}

TEST_F (StateRecordsTest, LibrarySampleWithoutItsFileOnlyRemembersThePath)
{
    target.sample.fromLibrary = true;
    target.sample.setAudio (makeSine (2, 10), 44100.0);
    const auto preset = folder.getChildFile ("Gone.dynEQ");

    // No library file exists beside this preset: the old audio stays, the expected path is
    // remembered and no load starts.
    read (target.records, *write (source.records), false, preset);

    EXPECT_TRUE (target.sample.hasAudio());
    EXPECT_EQ (target.sample.pendingFile, folder.getChildFile ("Gone.sliceLoop").getFullPathName());
    EXPECT_FALSE (target.sample.isLoading());

    // Without a preset file there is no library file at all, and nothing is written anywhere.
    EXPECT_EQ (SampleData::libraryFileFor ({}), juce::File());
    // A name without an extension just gets ".sliceLoop" appended. The dot in the folder name is
    // left alone.
    EXPECT_EQ (SampleData::libraryFileFor (folder.getChildFile ("a.b").getChildFile ("NoExtension")),
               folder.getChildFile ("a.b").getChildFile ("NoExtension.sliceLoop"));
}

//==============================================================================
// Step sequencer

TEST_F (StateRecordsTest, SequencerStepsAndSettingsRoundTrip)
{
    auto& seq = source.records.getSequencer();
    seq.addStep (60, 100, 0.5f, true);
    seq.addStep (-3, 7, 0.123456f, false);
    seq.speed = 1.5;
    seq.stepCount = 8;
    seq.arpMode = 2;
    seq.name = "Groove";
    seq.human = true;

    // Each step is written as four items, with the third at five decimals (0.123456 becomes
    // 0.12346) and the flag as 1 or 0.
    EXPECT_EQ (write (source.records)->getChildByName ("SeqPreset")->getStringAttribute ("Seq"),
               "60,100,0.50000,1,-3,7,0.12346,0");

    CountingListener listener;
    target.records.getSequencer().addListener (&listener);
    roundTrip (source.records, target.records);

    const auto& t = target.records.getSequencer();
    ASSERT_EQ (t.getNumSteps(), 2);
    EXPECT_EQ (t.getStep (0).first, 60);
    EXPECT_EQ (t.getStep (0).second, 100);
    EXPECT_EQ (t.getStep (0).third, 0.5f);
    EXPECT_TRUE (t.getStep (0).flag);
    EXPECT_EQ (t.getStep (1).first, -3);
    // FLOAT_EQ is used because the written text was rounded to five decimals.
    EXPECT_FLOAT_EQ (t.getStep (1).third, 0.12346f);
    EXPECT_FALSE (t.getStep (1).flag);
    EXPECT_EQ (t.speed, 1.5);
    EXPECT_EQ (t.stepCount, 8);
    EXPECT_EQ (t.arpMode, 2);
    EXPECT_EQ (t.name, "Groove");
    EXPECT_TRUE (t.human);
    // A whole read notifies once, not once per step.
    EXPECT_EQ (listener.calls, 1);
    target.records.getSequencer().removeListener (&listener);
}

TEST_F (StateRecordsTest, SequencerReadsEachVersionsStepLayout)
{
    // Version 2 steps have four items. Version 1 steps have three, with the flag read as false.
    // Any leftover items that do not fill a whole step are dropped.
    struct Case { const char* seqPreset; int steps; int first; float third; bool flag; };
    const Case cases[] = {
        { "<SeqPreset Version=\"2\" Seq=\"60,100,0.50000,1\"/>", 1, 60, 0.5f, true },
        { "<SeqPreset Version=\"1\" Seq=\"60,100,0.5\"/>", 1, 60, 0.5f, false },
        { "<SeqPreset Seq=\"60,100,0.5,61,101,0.25\"/>", 2, 60, 0.5f, false },     // no version: 1
        { "<SeqPreset Version=\"2\" Seq=\"60,100,0.5,1,70,1\"/>", 1, 60, 0.5f, true }, // half a step dropped
        { "<SeqPreset Version=\"2\" Seq=\"x,,nan,yes\"/>", 1, 0, 0.0f, false },      // malformed numbers read 0
        { "<SeqPreset Version=\"2\" Seq=\"5,5,1e300,1\"/>", 1, 5, 0.0f, true },      // out of float range
        { "<SeqPreset Version=\"2\" Seq=\"\"/>", 0, 0, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        // A fresh set of records per case, seeded with one step (9, 9, 9, true). A case that
        // yields its own steps or none at all proves the read replaces the steps rather than
        // appending to them.
        ProductRecords records;
        records.records.getSequencer().addStep (9, 9, 9.0f, true);
        records.records.readAfterParameters (*parseRecordXml (juce::String ("<PluginState>") + c.seqPreset + "</PluginState>"),
                                             true, {}, {});
        const auto& seq = records.records.getSequencer();
        ASSERT_EQ (seq.getNumSteps(), c.steps) << c.seqPreset;

        if (c.steps > 0)
        {
            EXPECT_EQ (seq.getStep (0).first, c.first) << c.seqPreset;
            EXPECT_EQ (seq.getStep (0).third, c.third) << c.seqPreset;
            EXPECT_EQ (seq.getStep (0).flag, c.flag) << c.seqPreset;
        }
    }
}

TEST_F (StateRecordsTest, SequencerKeepsAbsentSettingsAndBoundsCounts)
{
    auto& seq = target.records.getSequencer();
    seq.speed = 3.0;
    seq.name = "Kept";

    juce::String manySteps;
    for (int i = 0; i < StepSequencer::maxSteps + 10; ++i)
        manySteps << "1,2,0.5,1,";

    // The lower-case tag is still matched. A "Steps" of 2147483647 and a list longer than the
    // limit are both capped at maxSteps, while the absent Speed and Name keep their values.
    read (target.records, *parseRecordXml ("<PluginState><seqpreset Version=\"2\" Steps=\"2147483647\" Seq=\"" + manySteps + "\"/></PluginState>"));
    EXPECT_EQ (seq.getNumSteps(), StepSequencer::maxSteps);
    EXPECT_EQ (seq.stepCount, StepSequencer::maxSteps);
    EXPECT_EQ (seq.speed, 3.0);
    EXPECT_EQ (seq.name, "Kept");

    // A negative step count reads as 0, and a speed beyond double range reads as 0. With no
    // Version attribute, the version becomes 1.
    read (target.records, *parseRecordXml ("<PluginState><SeqPreset Steps=\"-4\" Speed=\"1e999\"/></PluginState>"));
    EXPECT_EQ (seq.stepCount, 0);
    EXPECT_EQ (seq.speed, 0.0);
    EXPECT_EQ (seq.version, 1);

    // A locked sequencer, or a state without the child, leaves everything as it is.
    seq.addStep (4, 4, 0.4f, false);
    target.records.sequencerLocked = true;
    // This child would clear the steps and rename the sequencer if it were read.
    read (target.records, *parseRecordXml ("<PluginState><SeqPreset Seq=\"\" Name=\"New\"/></PluginState>"));
    target.records.sequencerLocked = false;
    read (target.records, *parseRecordXml ("<PluginState/>"));
    EXPECT_EQ (seq.getNumSteps(), 1);
    EXPECT_EQ (seq.name, "Kept");
}

//==============================================================================
// Modulation matrix

TEST_F (StateRecordsTest, MatrixRowsRoundTripUnderTheirNumberedNames)
{
    auto& row12 = source.matrix->getRow (12);
    row12.source = 3;
    row12.sourceName = "LFO 1";
    row12.dest = 9;
    row12.destName = "Cutoff";
    row12.enabled = true;
    row12.modAmt = -0.25f;
    source.matrix->getRow (0).destName = "Pan";

    const auto xml = write (source.records);
    const auto* matrix = xml->getChildByName ("Matrix");
    ASSERT_NE (matrix, nullptr);
    // Thirteen rows of seven attributes each, named "Row", then the row number, then the field, as
    // in "Row0source".
    EXPECT_EQ (matrix->getNumAttributes(), 13 * 7);
    EXPECT_EQ (matrix->getAttributeName (0), "Row0source");
    EXPECT_EQ (matrix->getStringAttribute ("Row12destName"), "Cutoff");
    EXPECT_EQ (matrix->getStringAttribute ("Row12modAmt"), "-0.25");

    MatrixEvents events;
    target.matrix->addListener (&events);
    roundTrip (source.records, target.records);

    const auto& t = target.matrix->getRow (12);
    EXPECT_EQ (t.source, 3);
    EXPECT_EQ (t.sourceName, "LFO 1");
    EXPECT_EQ (t.dest, 9);
    // Reading sets destCopy to the same value as dest.
    EXPECT_EQ (t.destCopy, 9);
    EXPECT_EQ (t.destName, "Cutoff");
    EXPECT_TRUE (t.enabled);
    EXPECT_EQ (t.modAmt, -0.25f);
    EXPECT_EQ (t.index, 12);
    EXPECT_EQ (target.matrix->getRow (0).destName, "Pan");
    // One "start" event, then one per row. The last is row 12 with detail 0.
    ASSERT_EQ (events.events.size(), 14);
    EXPECT_EQ (events.events[0], "start");
    EXPECT_EQ (events.events[13], "12:0");
    target.matrix->removeListener (&events);
}

TEST_F (StateRecordsTest, MissingMatrixResetsDestinationsAndKeepsSources)
{
    auto& row = target.matrix->getRow (2);
    row.source = 4;
    row.sourceName = "Env";
    row.dest = 6;
    row.destName = "Gain";
    row.enabled = true;
    row.modAmt = 0.3f;

    // Without a "Matrix" child, every destination field returns to its reset value, while the
    // source fields stay as they were.
    read (target.records, *parseRecordXml ("<PluginState/>"));

    EXPECT_EQ (row.source, 4);
    EXPECT_EQ (row.sourceName, "Env");
    EXPECT_EQ (row.dest, 0);
    EXPECT_EQ (row.destCopy, 0);
    EXPECT_EQ (row.destName, "---");
    EXPECT_FALSE (row.enabled);
    EXPECT_EQ (row.modAmt, 1.0f);
}

TEST_F (StateRecordsTest, MatrixReadsBoolsAsXmlDoesAndIgnoresRowsItLacks)
{
    struct Case { const char* text; bool expected; };
    // Leading spaces are skipped, and text starting with 1, t or y in either case reads as true;
    // anything else, "2" included, reads as false.
    const Case cases[] = { { "1", true }, { "true", true }, { "  yes", true }, { "Y", true },
                           { "0", false }, { "no", false }, { "", false }, { "2", false } };

    for (const auto& c : cases)
    {
        // The upper-case tag is still matched. A modAmt of "abc" reads as 0, and rows 40 and -1
        // lie outside 0 to 12 and are ignored.
        read (target.records, *parseRecordXml (juce::String ("<PluginState><MATRIX Row1enabled=\"") + c.text
                                      + "\" Row1modAmt=\"abc\" Row40dest=\"5\" Row-1dest=\"5\"/></PluginState>"));
        EXPECT_EQ (target.matrix->getRow (1).enabled, c.expected) << c.text;
        EXPECT_EQ (target.matrix->getRow (1).modAmt, 0.0f);
    }

    // Rows named in the state never add to the thirteen that were registered.
    EXPECT_EQ (target.matrix->getNumRows(), 13);
}

//==============================================================================
// Envelope shapes

TEST_F (StateRecordsTest, EnvelopeShapeRoundTripsAndRendersItsTable)
{
    auto& s = *source.shape;
    s.loopStart = 1;
    s.loopEnd = 2;
    s.polarity = 1;
    s.mode = 7; // outside 0..3: keeps the stored sustain switch
    s.sustainOn = true;
    s.grid = 4;
    s.trigger = 2;
    s.source = 5;
    s.presetName = "Pluck";
    s.times = { 0.0f, 1.0f };
    s.amps = { 0.0f, 1.0f };
    s.curveTypes = { 3, 1 };
    s.curves = { 0.5f, 0.25f };

    const auto xml = write (source.records);
    const auto* element = xml->getChildByName ("Env1");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("times"), "0,1");
    EXPECT_EQ (element->getStringAttribute ("curves"), "0.5,0.25");
    // "Source" is the thirteenth attribute of the element.
    EXPECT_EQ (element->getAttributeName (12), "Source");

    CountingListener listener;
    target.shape->addListener (&listener);
    roundTrip (source.records, target.records);

    const auto& t = *target.shape;
    EXPECT_EQ (t.loopStart, 1);
    EXPECT_EQ (t.loopEnd, 2);
    EXPECT_EQ (t.polarity, 1);
    EXPECT_EQ (t.mode, 7);
    EXPECT_TRUE (t.sustainOn);
    EXPECT_EQ (t.grid, 4);
    EXPECT_EQ (t.trigger, 2);
    EXPECT_EQ (t.source, 5);
    EXPECT_EQ (t.presetName, "Pluck");
    EXPECT_EQ (t.curveTypes, juce::Array<int> ({ 3, 1 }));
    EXPECT_EQ (t.curves, juce::Array<float> ({ 0.5f, 0.25f }));
    EXPECT_EQ (listener.calls, 1);
    // The listener is given the shape's name.
    EXPECT_EQ (listener.lastName, "Env1");

    // Curvature 0.5 gives a straight line from 0 to 1 over the four table values.
    EXPECT_EQ (t.table, juce::Array<float> ({ 0.0f, 0.25f, 0.5f, 0.75f }));
    target.shape->removeListener (&listener);
}

TEST_F (StateRecordsTest, EnvelopeModeDecidesSustainAndFlags)
{
    struct Case { int mode; bool sustain, flag1, flag2; };
    // The mode alone decides these three switches, whatever "SustainOn" says: 0 turns sustain off,
    // 1 turns it on, 2 also sets flag 1, and 3 turns sustain off with both flags set.
    const Case cases[] = { { 0, false, false, false }, { 1, true, false, false }, { 2, true, true, false }, { 3, false, true, true } };

    for (const auto& c : cases)
    {
        read (target.records, *parseRecordXml ("<PluginState><env1 Mode=\"" + juce::String (c.mode) + "\" SustainOn=\"1\"/></PluginState>"));
        EXPECT_EQ (target.shape->sustainOn, c.sustain) << c.mode;
        EXPECT_EQ (target.shape->modeFlag1, c.flag1) << c.mode;
        EXPECT_EQ (target.shape->modeFlag2, c.flag2) << c.mode;
    }
}

TEST_F (StateRecordsTest, EnvelopeTableStaysWithinItsPointsWhateverTheState)
{
    // None of the states below carries a preset name, so "Kept" must survive every read. The table
    // must keep exactly 64 values.
    target.shape->tableSize = 64;
    target.shape->presetName = "Kept";

    const char* states[] = {
        "<Env1 times=\"0,0.5,1\" amps=\"0,1\" curves=\"0.5\"/>",          // unequal lengths
        "<Env1 times=\"0\" amps=\"0.7\" curves=\"\"/>",                    // a single point
        "<Env1/>",                                                         // no points at all
        "<Env1 times=\"0,0.03125\" amps=\"0,1\" curves=\"0.75\"/>",        // the last segment runs on into its pole
        "<Env1 times=\"0,nan,1e40,-5\" amps=\"1,2,3,4\" curves=\"0,0,0\"/>",
    };

    for (const auto* state : states)
    {
        read (target.records, *parseRecordXml (juce::String ("<PluginState>") + state + "</PluginState>"));
        ASSERT_EQ (target.shape->table.size(), 64) << state;

        // No value may be NaN or infinite, even for the NaN, 1e40 and negative times in the last
        // state.
        for (auto v : target.shape->table)
            ASSERT_TRUE (std::isfinite (v)) << state;
    }

    EXPECT_EQ (target.shape->presetName, "Kept");
    // A single point with no curve gives a flat table at that point's level.
    read (target.records, *parseRecordXml ("<PluginState><Env1 times=\"0\" amps=\"0.7\"/></PluginState>"));
    EXPECT_EQ (target.shape->table.getFirst(), 0.7f);
    EXPECT_EQ (target.shape->table.getLast(), 0.7f);
}

//==============================================================================
// Int lists

TEST_F (StateRecordsTest, IntListFillsMissingPositionsWithTheirIndex)
{
    struct Case { const char* attribute; std::vector<int> expected; };
    // Empty or missing items read as 0. Positions past the text keep their own index, and
    // overflowing numbers clamp to the int limits. For example, ",," gives 0, 0, 0, and the fourth
    // position keeps 3.
    const Case cases[] = {
        { "Order=\"7,8\"", { 7, 8, 2, 3 } },
        { "", { 0, 1, 2, 3 } },
        { "Order=\"\"", { 0, 1, 2, 3 } },
        { "Order=\"4,3,2,1,0,9\"", { 4, 3, 2, 1, 0, 9 } },              // grows, one item at a time
        { "Order=\" -12x,+5,abc,99999999999,-99999999999\"", { -12, 5, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() } },
        { "Order=\",,\"", { 0, 0, 0, 3 } },
    };

    for (const auto& c : cases)
    {
        // A fresh list per case, so each starts from 0, 1, 2, 3.
        StateRecords records;
        auto& registered = records.addIntList (std::make_unique<IntListProperty> ("Order", 4));
        CountingListener listener;
        registered.addListener (&listener);
        records.readIntListsAndMatrix (*parseRecordXml (juce::String ("<PluginState ") + c.attribute + "/>"));

        EXPECT_EQ (registered.getValues(), juce::Array<int> (c.expected.data(), (int) c.expected.size())) << c.attribute;
        // The listener is told once per read, even when the attribute is absent.
        EXPECT_EQ (listener.calls, 1);
        registered.removeListener (&listener);
    }

    source.intList->setValue (1, -5);
    source.intList->setValue (-1, 100); // does nothing
    source.intList->setValue (9, 11);   // appends
    roundTrip (source.records, target.records);
    // Setting index 9 on a four-item list appends at index 4, giving 11 as the fifth value.
    EXPECT_EQ (target.intList->getValues(), juce::Array<int> ({ 0, -5, 2, 3, 11 }));
}

TEST_F (StateRecordsTest, IntListNeverGrowsPastItsLimit)
{
    juce::String many;
    for (int i = 0; i < IntListProperty::maxSize + 100; ++i)
        many << "1,";

    read (target.records, *parseRecordXml ("<PluginState Order=\"" + many + "\"/>"));
    // Extra items are dropped once the list reaches maxSize.
    EXPECT_EQ (target.intList->size(), IntListProperty::maxSize);
}

//==============================================================================
// Wavetables

TEST_F (StateRecordsTest, WavetableDataRoundTripsInItsChild)
{
    // The tiny 1e-20 and the out-of-range 3.0 must both come back exactly.
    source.tableChild->data = { 0.0f, 0.5f, -1.0f, 1.0e-20f, 3.0f };
    source.tableChild->size = 5;
    source.tableChild->tableName = "Saw";

    CountingListener listener;
    target.tableChild->addListener (&listener);
    roundTrip (source.records, target.records);

    EXPECT_EQ (target.tableChild->size, 5);
    EXPECT_EQ (target.tableChild->tableName, "Saw");
    EXPECT_EQ (target.tableChild->data, source.tableChild->data);
    EXPECT_EQ (listener.calls, 1);

    // A size beyond the data, or below zero, is held to what was decoded; bad blocks change nothing.
    const auto block = juce::MemoryBlock (source.tableChild->data.begin(), 5 * sizeof (float)).toBase64Encoding();
    struct Case { juce::String size, wavetable; int expectedSize; };
    // The size attribute can shorten the decoded data (2 keeps two floats) but never lengthen it
    // (1000000 keeps five). A negative size or a block that is refused gives 0.
    const Case cases[] = { { "1000000", block, 5 }, { "-3", block, 0 }, { "2", block, 2 },
                           { "5", "-20.AAAA", 0 }, { "5", "20.AAAA", 0 }, { "5", "nodot", 0 } };

    for (const auto& c : cases)
    {
        // Each case starts empty, so a result of 0 means nothing was decoded.
        target.tableChild->size = 0;
        target.tableChild->data.clear();
        read (target.records, *parseRecordXml ("<PluginState><Table size=\"" + c.size + "\" name=\"n\" wavetable=\"" + c.wavetable + "\"/></PluginState>"));
        EXPECT_EQ (target.tableChild->size, c.expectedSize) << c.size << " " << c.wavetable;
        EXPECT_EQ (target.tableChild->data.size(), c.expectedSize) << c.size << " " << c.wavetable;
    }

    target.tableChild->removeListener (&listener);
}

TEST_F (StateRecordsTest, WavetableFilesResolveInsideTheirFolderOnly)
{
    const auto expansions = makerFolder.getChildFile ("Expansions");
    const auto lfos = makerFolder.getChildFile ("LFOs");

    struct Case { const char* stored; bool inExpansions; juce::File expected; };
    // Backslashes count as separators. A ".." step is allowed while the path stays inside the
    // folder. A path that climbs out, is absolute or starts with "~" loads nothing. An empty path
    // resolves to the folder itself.
    const Case cases[] = {
        { "Pack\\Tables\\Saw.wav", true, expansions.getChildFile ("Pack/Tables/Saw.wav") },
        { "Saw.wav", false, lfos.getChildFile ("Saw.wav") },
        { "a/../b.wav", true, expansions.getChildFile ("b.wav") },
        { "", true, expansions },
        { "../Secret.wav", true, {} },
        { "..\\..\\etc\\passwd", true, {} },
        { "a/../../../x", false, {} },
        { "/etc/passwd", true, {} },
        { "~/x.wav", true, {} },
    };

    for (const auto& c : cases)
    {
        source.tableFile->loadedFiles.clear();
        source.records.wavetablesInExpansions = c.inExpansions;
        read (source.records, *parseRecordXml (juce::String ("<PluginState TableFile=\"") + c.stored + "\"/>"));

        if (c.expected == juce::File())
        {
            EXPECT_TRUE (source.tableFile->loadedFiles.isEmpty()) << c.stored;
        }
        else
        {
            ASSERT_EQ (source.tableFile->loadedFiles.size(), 1) << c.stored;
            EXPECT_EQ (source.tableFile->loadedFiles[0], c.expected) << c.stored;
            // The text is kept exactly as stored, not as the resolved file.
            EXPECT_EQ (source.tableFile->fileValue, c.stored);
            EXPECT_FALSE (source.tableFile->lastExpansionFlag);
        }
    }

    // An expansion entry always resolves under "Expansions" and says so.
    source.records.wavetablesInExpansions = false;
    source.expansionFile->loadedFiles.clear();
    read (source.records, *parseRecordXml ("<PluginState ExpFile=\"P/t.wav\"/>"));
    ASSERT_EQ (source.expansionFile->loadedFiles.size(), 1);
    EXPECT_EQ (source.expansionFile->loadedFiles[0], expansions.getChildFile ("P/t.wav"));
    EXPECT_TRUE (source.expansionFile->lastExpansionFlag);

    source.tableFile->fileValue = "Pack/Sine.wav";
    // The stored text is written back exactly as it stands.
    EXPECT_EQ (write (source.records)->getStringAttribute ("TableFile"), "Pack/Sine.wav");
}

//==============================================================================
// XML providers

TEST_F (StateRecordsTest, ProvidersGetTheirChildOrNothing)
{
    source.provider.value = "hello";
    roundTrip (source.records, target.records);
    EXPECT_EQ (target.provider.value, "hello");
    EXPECT_FALSE (target.provider.receivedNull);

    source.provider.value = {}; // writes no child
    roundTrip (source.records, target.records);
    // Restore runs on every read; the second call, with no child written, is given null.
    EXPECT_EQ (target.provider.restoreCalls, 2);
    EXPECT_TRUE (target.provider.receivedNull);
}

//==============================================================================
// Float lists and groups

TEST_F (StateRecordsTest, FloatListsTravelAsHundredthsOrDecimals)
{
    source.hundredths->setValue (0, 0.5f);
    source.hundredths->setValue (1, 1.234f);
    source.hundredths->setValue (2, -0.019f);
    source.decimals->setValue (0, 0.1f);
    source.decimals->setValue (1, 1.0e-7f);

    const auto xml = write (source.records);
    // Hundredths drop their fraction toward zero: 1.234 becomes 123 and -0.019 becomes -1, which
    // read back as 1.23 and -0.01.
    EXPECT_EQ (xml->getStringAttribute ("Levels"), "50,123,-1");
    // Decimals are written in a short form, with 1.0e-7 as "1e-07".
    EXPECT_EQ (xml->getStringAttribute ("Curve"), "0.1,1e-07");

    CountingListener listener;
    target.hundredths->addListener (&listener);
    roundTrip (source.records, target.records);

    EXPECT_EQ (target.hundredths->getValue (0), 0.5f);
    EXPECT_EQ (target.hundredths->getValue (1), 1.23f);
    EXPECT_EQ (target.hundredths->getValue (2), -0.01f);
    EXPECT_EQ (target.decimals->getValue (0), 0.1f);
    EXPECT_FLOAT_EQ (target.decimals->getValue (1), 1.0e-7f);
    EXPECT_EQ (listener.calls, 1);

    // Empty text changes nothing and tells nobody.
    read (target.records, *parseRecordXml ("<PluginState Levels=\"\"/>"));
    EXPECT_EQ (target.hundredths->getValue (0), 0.5f);
    EXPECT_EQ (listener.calls, 1);
    target.hundredths->removeListener (&listener);
}

TEST_F (StateRecordsTest, FloatListEdgesOfLengthAndSpareEntries)
{
    FloatListProperty empty ("E", 0, false);
    EXPECT_EQ (empty.toText(), "0"); // a list of length 0 still writes its first value

    // Four spare entries take surplus items; beyond them the text is dropped.
    target.hundredths->readFromText ("1,2,3,4,5,6,7,8,9,10,11");
    // The three-value list plus four spare entries keeps seven items, so item 8 onward is dropped
    // and index 7 reads 0.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (target.hundredths->getValue (i), (float) (i + 1) / 100.0f) << i;
    EXPECT_EQ (target.hundredths->getValue (7), 0.0f);

    FloatListProperty extremes ("X", 3, false);
    extremes.setValue (0, std::numeric_limits<float>::quiet_NaN());
    extremes.setValue (1, 1.0e30f);
    extremes.setValue (2, -1.0e30f);
    // NaN is written as 0, and scaled values beyond the int range clamp to its limits.
    EXPECT_EQ (extremes.toText(), "0,2147483647,-2147483648");
}

TEST_F (StateRecordsTest, GroupIsRebuiltFromItsElement)
{
    source.group->addList().setValue (0, 0.25f);
    source.group->addList().setValue (2, -2.5f);
    const auto xml = write (source.records);
    const auto* element = xml->getChildByName ("g");
    ASSERT_NE (element, nullptr);
    // The list names run "g0", "g1", and so on, and the group's lists are written as decimals.
    EXPECT_EQ (element->getStringAttribute ("size"), "2");
    EXPECT_EQ (element->getStringAttribute ("g1"), "0,0,-2.5");

    target.group->addList();
    target.group->addList();
    target.group->addList();
    // The target starts with three lists, and the read rebuilds it to the element's two.
    roundTrip (source.records, target.records);

    ASSERT_EQ (target.group->getNumLists(), 2);
    EXPECT_EQ (target.group->getList (0)->name, "g0");
    EXPECT_EQ (target.group->getList (0)->getValue (0), 0.25f);
    EXPECT_EQ (target.group->getList (1)->name, "g1");
    EXPECT_EQ (target.group->getList (1)->getValue (2), -2.5f);
    EXPECT_TRUE (target.group->getList (1)->decimal);
}

TEST_F (StateRecordsTest, GroupNeedsItsExactTagAndBoundsItsSize)
{
    target.group->addList();

    struct Case { const char* element; int expectedLists; };
    // Unlike the sample, matrix and sequencer tags, the group's tag must match exactly. When it
    // does, a missing or negative size gives no lists and a huge one is capped at maxLists.
    const Case cases[] = {
        { "<G size=\"2\" G0=\"1\"/>", 1 },                 // tag differs in case: the group is not read
        { "<g/>", 0 },
        { "<g size=\"-5\"/>", 0 },
        { "<g size=\"2\" g0=\"1,2,3\"/>", 2 },
        { "<g size=\"2147483647\"/>", FloatListGroup::maxLists },
    };

    for (const auto& c : cases)
    {
        read (target.records, *parseRecordXml (juce::String ("<PluginState>") + c.element + "</PluginState>"));
        EXPECT_EQ (target.group->getNumLists(), c.expectedLists) << c.element;
    }
}

//==============================================================================
// Text forms

TEST (StateRecordText, ParsesIntegersAsAtoiWithoutOverflow)
{
    struct Case { const char* text; int expected; };
    // Leading whitespace and one sign are allowed, reading stops at the first non-digit, and
    // values beyond the int range clamp to its limits; "- 1" reads 0 because a space follows the
    // sign.
    const Case cases[] = { { "42", 42 }, { "  -7abc", -7 }, { "+3", 3 }, { "", 0 }, { "x1", 0 }, { "- 1", 0 },
                           { "2147483647", 2147483647 }, { "2147483648", 2147483647 },
                           { "-2147483648", std::numeric_limits<int>::min() }, { "-99999999999999999999", std::numeric_limits<int>::min() },
                           { "\t\n12", 12 }, { "1.9", 1 } };

    for (const auto& c : cases)
        EXPECT_EQ (StateRecordText::parseInt (c.text), c.expected) << c.text;
}

TEST (StateRecordText, RefusesBase64BlocksThatDoNotMatchTheirCount)
{
    const juce::MemoryBlock bytes ("abcdefg", 7);
    const auto good = bytes.toBase64Encoding();

    // The text must be a plain decimal count, a dot, and base64 that decodes to exactly that many
    // bytes, no more than maxBytes. "0." is accepted as zero bytes.
    struct Case { juce::String text; size_t maxBytes; bool accepted; };
    const Case cases[] = {
        { good, 100, true },
        { "0.", 100, true },
        { good, 6, false },                                  // more than the caller allows
        { "-7" + good.fromFirstOccurrenceOf (".", true, false), 100, false },
        { "+7" + good.fromFirstOccurrenceOf (".", true, false), 100, false },
        { " 7" + good.fromFirstOccurrenceOf (".", true, false), 100, false },
        { "8" + good.fromFirstOccurrenceOf (".", true, false), 100, false }, // count larger than the data
        { "6" + good.fromFirstOccurrenceOf (".", true, false), 100, false }, // data longer than the count
        { good.dropLastCharacters (1), 100, false },         // truncated
        { good.replaceSection (3, 1, " "), 100, false },     // a character outside the alphabet
        { "99999999999999999999999." + good, std::numeric_limits<size_t>::max(), false },
        { ".AAAA", 100, false },
        { "7", 100, false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock out;
        EXPECT_EQ (StateRecordText::decodeBase64 (c.text, c.maxBytes, out), c.accepted) << c.text;

        if (c.accepted)
            EXPECT_EQ (out.getSize(), (size_t) c.text.upToFirstOccurrenceOf (".", false, false).getIntValue());
        else
            EXPECT_EQ (out.getSize(), 0u) << c.text;
    }

    juce::MemoryBlock out;
    ASSERT_TRUE (StateRecordText::decodeBase64 (good, 100, out));
    EXPECT_EQ (out, bytes);
}

TEST (StateRecordText, SplitsListsAsJuceTokensDoAndStopsAtTheLimit)
{
    EXPECT_EQ (StateRecordText::splitList ("", 10).size(), 0);
    // A lone comma gives two empty items, and a trailing comma gives a trailing empty item.
    EXPECT_EQ (StateRecordText::splitList (",", 10), juce::StringArray ({ "", "" }));
    EXPECT_EQ (StateRecordText::splitList ("1,2,", 10), juce::StringArray ({ "1", "2", "" }));
    EXPECT_EQ (StateRecordText::splitList ("a,b,c,d", 2), juce::StringArray ({ "a", "b" }));

    juce::StringArray juceTokens;
    juceTokens.addTokens ("x,,y, z", ",", "");
    // Like JUCE's tokens with no quote characters, spaces are kept, as in " z".
    EXPECT_EQ (StateRecordText::splitList ("x,,y, z", 100), juceTokens);
}

} // namespace
} // namespace state_records_test
