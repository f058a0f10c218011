/*
 * Tests how PluginState writes itself to XML and reads it back, using StateTestProcessor's five
 * parameters, whose defaults are known. Most tests set values through the processor, call
 * createXml or loadFromXml on the fixture's state, and then compare attribute texts, raw float
 * bits or the values after loading. Loading is checked for what it replaces or resets to defaults,
 * how it parses and clamps text, when the version hook runs, and the order of listener, callback
 * and host notifications around a suspension of processing. Two tests without the fixture cover
 * the static helpers for file names and leading integers.
 */
#include "RynAudioProcessor.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace state_xml_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// One line with no XML header, so that a whole element can be compared with a single literal
// string.
juce::String singleLine (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// A parse failure only adds a test failure that shows the text; the result is still returned and
// may be null.
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// Each test gets a new processor. The order of the members matters: state is a reference bound to
// the processor's pluginState, so processor must be built first.
class StateXml : public testing::Test
{
protected:
    StateTestProcessor processor;
    PluginState& state = processor.pluginState;
};

TEST_F (StateXml, DefaultElementIsExactlyAsWritten)
{
    // The defaults are written as doubles. "type" is 2/24 held as a float, which prints as
    // 0.0833333358168602, and "mix" is the float 0.1, which prints as 0.1000000014901161. "skewed"
    // sits at its 20 Hz minimum, so it is 0.0. Preset and bank come before PresetVersion, and the
    // SeqPreset child follows.
    EXPECT_EQ (singleLine (*state.createXml (false)),
               "<PluginState preset=\"Orvane\" bank=\"Factory\" PresetVersion=\"1\" plain=\"0.25\" switch=\"1.0\""
               " mix=\"0.1000000014901161\" type=\"0.0833333358168602\" skewed=\"0.0\">"
               "<SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" Steps=\"16\" ArpMode=\"0\" Name=\"---\" Human=\"0\"/>"
               "</PluginState>");
}

TEST_F (StateXml, ForHostAndForFilesWriteTheSameElement)
{
    processor.setValues ({ 0.5f, 0.0f, 0.3f, 0.7f, 1.0f });
    // The flag passed to createXml must not change a single attribute or child.
    EXPECT_TRUE (state.createXml (true)->isEquivalentTo (state.createXml (false).get(), false));
}

TEST_F (StateXml, EmptyNameAndBankAreLeftOutAndStringPropertiesFollowTheParameters)
{
    state.presetName = {};
    state.bank = {};
    state.addStringProperty ("UIWidth", "900");
    state.addStringProperty ("Colour", "dark");

    auto xml = state.createXml (false);
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));

    // Empty preset and bank attributes are left out entirely. The string properties come after the
    // parameters, in the order they were added.
    EXPECT_EQ (names.joinIntoString (","), "PresetVersion,plain,switch,mix,type,skewed,UIWidth,Colour");
    EXPECT_EQ (xml->getStringAttribute ("Colour"), "dark");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "SeqPreset");
}

// Each value is written as the double nearest the float, with at least one decimal, so 0.0f gives
// "0.0" and 0.1f gives all of its float digits.
TEST_F (StateXml, ValueTextsFollowXmlElementDoubleForm)
{
    const std::vector<std::pair<float, const char*>> cases {
        { 0.0f, "0.0" }, { 1.0f, "1.0" }, { 0.5f, "0.5" }, { 0.25f, "0.25" }, { 0.1f, "0.1000000014901161" },
    };

    for (const auto& [value, text] : cases)
    {
        state.findParameter ("plain")->setValue (value);
        EXPECT_EQ (state.createXml (false)->getStringAttribute ("plain"), text) << value;
    }
}

TEST_F (StateXml, ValuesThatAreNotNumbersAreWrittenAsTheDefault)
{
    // The host may store any float; out-of-range values are written as they are.
    processor.setValues ({ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1.5f, -0.25f });
    // Only NaN and the two infinities fall back to the default texts. The values 1.5 and -0.25 are
    // finite, so they are written unclamped.
    const auto xml = state.createXml (true);
    EXPECT_EQ (xml->getStringAttribute ("plain"), "0.25");
    EXPECT_EQ (xml->getStringAttribute ("switch"), "1.0");
    EXPECT_EQ (xml->getStringAttribute ("mix"), "0.1000000014901161");
    EXPECT_EQ (xml->getStringAttribute ("type"), "1.5");
    EXPECT_EQ (xml->getStringAttribute ("skewed"), "-0.25");
}

TEST_F (StateXml, WrittenAndLoadedIntoAFreshInstanceEveryValueIsBitIdentical)
{
    // The fixed seed makes the "random" sets the same on every run. Comparing raw bits also
    // catches differences that float equality would hide, such as denorm_min or the last ulp of
    // 0.99999994.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    const std::vector<std::vector<float>> sets {
        { 0.0f, 1.0f, 0.5f, 1.0e-7f, 0.99999994f },
        { std::numeric_limits<float>::denorm_min(), 1.0e-5f, 9.9999e-6f, 0.1f, 1.0f / 3.0f },
        { unit (random), unit (random), unit (random), unit (random), unit (random) },
        { unit (random), unit (random), unit (random), unit (random), unit (random) },
    };

    for (const auto& values : sets)
    {
        processor.setValues (values);
        const auto text = state.createXml (false)->toString();

        // Loading into a new instance shows that the values come from the text alone, not from
        // state left in the writer.
        StateTestProcessor fresh;
        fresh.pluginState.loadFromXml (parseXml (text).get(), false);
        EXPECT_EQ (bitsOf (fresh.values()), bitsOf (values));
    }
}

TEST_F (StateXml, LoadReplacesNameBankAndVersionAndMissingAttributesGiveDefaults)
{
    processor.setValues ({ 0.9f, 0.0f, 0.9f, 0.9f, 0.9f });
    state.loadedPresetVersion = 7;

    // Every attribute that is absent is reset: preset and bank become empty, and each parameter
    // goes back to its default. Only "mix" takes a value from the element.
    state.loadFromXml (parseXml ("<PluginState PresetVersion=\"1\" mix=\"0.75\"/>").get(), false);

    EXPECT_EQ (state.presetName, "");
    EXPECT_EQ (state.bank, "");
    EXPECT_EQ (state.loadedPresetVersion, 1);
    // "type" returns to item 2 of 24, which is 2/24. "skewed" returns to its minimum, which is
    // 0.0.
    EXPECT_EQ (processor.values(), (std::vector<float> { 0.25f, 1.0f, 0.75f, 2.0f / 24.0f, 0.0f }));
}

TEST_F (StateXml, TagLetterCaseIsIgnoredButAttributeNamesMatchExactly)
{
    // The tag matches "PluginState" in any letter case. Attributes must match exactly, so "Bank"
    // leaves bank empty.
    state.loadFromXml (parseXml ("<pluginstate preset=\"A\" Bank=\"B\" PLAIN=\"0.5\" PresetVersion=\"1\"/>").get(), false);
    EXPECT_EQ (state.presetName, "A");
    EXPECT_EQ (state.bank, "");
    EXPECT_EQ (state.findParameter ("plain")->getValue(), 0.25f); // "PLAIN" is not "plain"
}

TEST_F (StateXml, OtherElementsOrNoElementChangeNothingAndCallNobody)
{
    StateEventLog log;
    state.addListener (&log);
    processor.setValues ({ 0.9f, 0.0f, 0.9f, 0.9f, 0.9f });
    const auto before = processor.values();

    // A null element, a tag that only starts with the right name, and an element of another kind
    // are all ignored before any listener is told.
    state.loadFromXml (nullptr, false);
    state.loadFromXml (parseXml ("<PluginStates plain=\"0.1\"/>").get(), false);
    state.loadFromXml (parseXml ("<SeqPreset plain=\"0.1\"/>").get(), false);

    EXPECT_EQ (processor.values(), before);
    EXPECT_EQ (state.presetName, "Orvane");
    EXPECT_TRUE (log.events.isEmpty());
    state.removeListener (&log);
}

// The expected values imply that the text is read as a double, then replaced by the default if not
// finite, then clamped to 0..1. For example, 1e300 is finite and clamps to 1.0, while 1e400
// overflows and gives 0.25. Text with no leading number reads as 0.
TEST_F (StateXml, ValuesReadAreFiniteAndWithinTheUnitRange)
{
    // The default of "plain" is 0.25: text that is not a finite number falls back to it.
    const std::vector<std::pair<const char*, float>> cases {
        { "nan", 0.25f }, { "NaN", 0.25f }, { "-nan", 0.25f }, { "inf", 0.25f }, { "-inf", 0.25f },
        { "1e400", 0.25f }, { "-1e400", 0.25f },
        { "1e300", 1.0f }, { "1.5", 1.0f }, { "-0.5", 0.0f }, { "-0", 0.0f },
        { "abc", 0.0f }, { "", 0.0f }, { "0.5xyz", 0.5f }, { "  0.75", 0.75f }, { "1e-3", 0.001f },
    };

    for (const auto& [text, expected] : cases)
    {
        state.findParameter ("plain")->setValue (0.6f);
        // A new element for each case, because the previous iteration's attribute must not carry
        // over.
        auto xml = parseXml ("<PluginState PresetVersion=\"1\"/>");
        xml->setAttribute ("plain", text);
        state.loadFromXml (xml.get(), false);
        const auto value = state.findParameter ("plain")->getValue();
        EXPECT_TRUE (std::isfinite (value)) << text;
        EXPECT_EQ (value, expected) << text;
    }
}

// An absent attribute resets a property to its default. Unknown attributes add no property.
TEST_F (StateXml, StringPropertiesTakeTheirAttributeOrReturnToTheirDefault)
{
    struct Recorder : StringProperty::Listener
    {
        explicit Recorder (juce::StringArray& l, juce::String t) : log (l), tag (std::move (t)) {}
        void stringPropertyChanged (juce::String name, juce::String value) override { log.add (tag + ":" + name + "=" + value); }
        juce::StringArray& log;
        juce::String tag;
    };

    auto* width = state.addStringProperty ("UIWidth", "900");
    auto* height = state.addStringProperty ("UIHeight", "540");
    width->setValue ("1000");
    height->setValue ("600");

    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    width->addListener (&first);
    width->addListener (&second);

    state.loadFromXml (parseXml ("<PluginState UIHeight=\"600\" uiwidth=\"1\" Other=\"x\"/>").get(), false);

    EXPECT_EQ (width->getValue(), "900");  // absent (the attribute's case differs): the default
    EXPECT_EQ (height->getValue(), "600"); // present, unchanged: still told below
    EXPECT_EQ (state.getNumStringProperties(), 2);
    EXPECT_EQ (state.findStringProperty ("Other"), nullptr);
    // Only UIWidth changed, and its listeners are told in reverse order of adding: second before
    // first.
    EXPECT_EQ (log.joinIntoString (","), "second:UIWidth=900,first:UIWidth=900");
}

TEST_F (StateXml, AddStringPropertyAppendsWithoutLookingForTheName)
{
    auto* a = state.addStringProperty ("p", "1");
    auto* b = state.addStringProperty ("p", "2");
    EXPECT_NE (a, b);
    // The lookup returns the first property with the name, but the element holds the second's
    // value, because setting the same attribute again overwrites it.
    EXPECT_EQ (state.findStringProperty ("p"), a);
    EXPECT_EQ (b->getDefaultValue(), "2");

    // Written once, at the first one's place, with the later value: XmlElement keeps one per name.
    EXPECT_EQ (state.createXml (false)->getStringAttribute ("p"), "2");
}

// PresetVersion is read as a leading integer. Values under 1 (absent, "0", "abc", " -3x" as -3)
// call the hook once per parameter in parameter order. "+1" and "2" do not call it.
TEST_F (StateXml, VersionHookRunsOncePerParameterOnlyForOlderStates)
{
    class Upgrading : public StateTestProcessor
    {
    public:
        float upgradeParameterValue (const juce::String& id, int loadedVersion, float value) override
        {
            calls.add (id + "@" + juce::String (loadedVersion) + "=" + juce::String (value));
            // NaN for "type" tests that an unusable answer is thrown away.
            return id == "mix" ? 0.5f : (id == "type" ? std::numeric_limits<float>::quiet_NaN() : value);
        }
        juce::StringArray calls;
    };

    const std::vector<std::pair<const char*, int>> versions {
        { "PresetVersion=\"1\"", 0 }, { "PresetVersion=\"2\"", 0 }, { "", 5 }, { "PresetVersion=\"0\"", 5 },
        { "PresetVersion=\"abc\"", 5 }, { "PresetVersion=\" -3x\"", 5 }, { "PresetVersion=\"+1\"", 0 },
    };

    for (const auto& [attribute, expectedCalls] : versions)
    {
        Upgrading upgrading;
        upgrading.pluginState.loadFromXml (parseXml (juce::String ("<PluginState ") + attribute + " plain=\"0.75\"/>").get(), false);
        ASSERT_EQ (upgrading.calls.size(), expectedCalls) << attribute;

        if (expectedCalls > 0)
        {
            // The hook is given the text's value and the version that was stored in
            // loadedPresetVersion.
            EXPECT_EQ (upgrading.calls[0], "plain@" + juce::String (upgrading.pluginState.loadedPresetVersion) + "=0.75");
            EXPECT_TRUE (upgrading.calls[4].startsWith ("skewed@"));
            EXPECT_EQ (upgrading.pluginState.findParameter ("mix")->getValue(), 0.5f);
            // A hook that answers something unusable leaves the parameter's default.
            EXPECT_EQ (upgrading.pluginState.findParameter ("type")->getValue(), 2.0f / 24.0f);
        }
    }
}

TEST_F (StateXml, LoadIsBracketedSuspendsProcessingAndUpdatesTheHost)
{
    struct HostListener : juce::AudioProcessorListener
    {
        explicit HostListener (juce::StringArray& l) : log (l) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            log.add (juce::String ("host:") + (details.latencyChanged ? "L" : "") + (details.parameterInfoChanged ? "P" : "")
                     + (details.programChanged ? "C" : ""));
        }
        juce::StringArray& log;
    };

    StateEventLog log;
    state.addListener (&log);
    HostListener host (log.events);
    processor.addListener (&host);

    state.addParameterCallback ("mix", [&] (float)
    {
        log.events.add (juce::String ("value suspended=") + (processor.isSuspended() ? "1" : "0")
                        + " depth=" + juce::String (processor.getSuspensionDepth()));
    });
    log.events.clear();

    // Expected order: aboutToLoadState, then parameter callbacks while processing is suspended at
    // depth 1, then stateLoadFinished, then one host notice with the latency, parameter-info and
    // program flags all set. stateRestored is not part of this sequence.
    state.loadFromXml (parseXml ("<PluginState PresetVersion=\"1\" mix=\"0.75\"/>").get(), false);

    EXPECT_EQ (log.events.joinIntoString (","), "about,value suspended=1 depth=1,finished,host:LPC");
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_EQ (processor.getSuspensionDepth(), 0);

    processor.removeListener (&host);
    state.removeListener (&log);
}

TEST_F (StateXml, AStructuralPauseInsideTheLoadDoesNotEndItsSuspension)
{
    std::vector<bool> suspendedAfterInnerResume;
    state.addParameterCallback ("type", [&] (float)
    {
        // A pause and resume inside the load must nest within the load's own suspension, not end
        // it.
        processor.pauseProcessing();
        processor.resumeProcessing();
        suspendedAfterInnerResume.push_back (processor.isSuspended());
    });
    suspendedAfterInnerResume.clear();

    state.loadFromXml (parseXml ("<PluginState PresetVersion=\"1\" type=\"0.5\"/>").get(), false);

    EXPECT_EQ (suspendedAfterInnerResume, (std::vector<bool> { true }));
    EXPECT_FALSE (processor.isSuspended());
}

// Only the last dot in the file name itself is replaced. Dots in folder names are kept.
TEST (StateFileName, MakeFileNameWithExtensionStaysBesideTheFile)
{
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "/samples/loop.wav", "/samples/loop.sliceLoop" },
        { "/my.samples/loop", "/my.samples/loop.sliceLoop" }, // a dot in a folder name stays there
        { "/a/b.c.d", "/a/b.c.sliceLoop" },
        { "/samples/loop", "/samples/loop.sliceLoop" },
    };

    for (const auto& [path, expected] : cases)
        EXPECT_EQ (PluginState::makeFileNameWithExtension (path, ".sliceLoop").getFullPathName(), expected) << path;

    // A path that names no file gives no file, never one in the working folder.
    EXPECT_EQ (PluginState::makeFileNameWithExtension ("", ".sliceLoop"), juce::File());
    // ".x" has no name before its dot, so, like the empty path, it gives a default File.
    EXPECT_EQ (PluginState::makeFileNameWithExtension (".x", ".sliceBeat"), juce::File());
}

// Reads like atoi: leading spaces and an optional sign are allowed, and anything after the digits
// is ignored. "- 5" gives 0 because the sign must touch the digits. Values past the int range
// saturate at INT_MAX or INT_MIN.
TEST (StateNumbers, LeadingIntegersReadAsAtoiWouldWithoutOverflow)
{
    const std::vector<std::pair<const char*, int>> cases {
        { "1", 1 }, { "  42abc", 42 }, { "-7", -7 }, { "+9", 9 }, { "", 0 }, { "abc", 0 }, { "- 5", 0 },
        { "2147483647", 2147483647 }, { "2147483648", 2147483647 }, { "99999999999999999999", 2147483647 },
        { "-2147483648", std::numeric_limits<int>::min() }, { "-99999999999999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PluginState::parseLeadingInt (text), expected) << text;
}
} // namespace
} // namespace state_xml_test
