/*
 * Checks how each parameter class turns normalised values into host text and back, maps them to
 * real values, reports steps to hosts and derives its defaults. makeParameter builds one
 * configured parameter per kind name. Every row of the parameterised tables names a kind, so each
 * case gets a fresh parameter. The plain kind spans 20 to 20000, percent spans 0 to 1, and q spans
 * 0.2 to 20 with skew 0.5. The two StringListParameter kinds take an item list, the top of a real
 * range starting at 0 (24 or 3), and a real default.
 */
#include "OnOffParameter.h"
#include "PercentParameter.h"
#include "RynAudioParameter.h"
#include "StringListParameter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace parameter_text_test
{
using namespace orvane;

namespace
{
const juce::StringArray bandTypes { "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" };

// Returns null for an unknown kind; each caller here passes one of the six known kinds.
std::unique_ptr<RynAudioParameter> makeParameter (const std::string& kind)
{
    if (kind == "plain")
        return std::make_unique<RynAudioParameter> ("p", "Plain", 250.0f, 20.0f, 20000.0f, 0.0f, 1.0f);
    if (kind == "onoff")
        return std::make_unique<OnOffParameter> ("o", "Switch", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    if (kind == "percent")
        return std::make_unique<PercentParameter> ("c", "Percent", 0.5f, 0.0f, 1.0f, 0.0f, 1.0f);
    if (kind == "q")
        return std::make_unique<PercentParameter> ("q", "Q", 1.0f, 0.2f, 20.0f, 0.001f, 0.5f);
    // The items fill real values 1 to 5 of the 0 to 24 range, so 0 and 6 to 24 name no item. The
    // real default 3 is Peak.
    if (kind == "types")
        return std::make_unique<StringListParameter> ("t", "Type", bandTypes, 24, 3.0f);
    if (kind == "ranges")
        return std::make_unique<StringListParameter> ("r", "Range", juce::StringArray { "3dB", "6dB", "12dB" }, 3, 2.0f);
    return nullptr;
}

struct TextCase
{
    std::string kind;
    float normalised;
    const char* expected;
};

// Printed in full: ctest names each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const TextCase& c) { return os << c.kind << " at " << c.normalised << ": '" << c.expected << "'"; }

class ParameterText : public testing::TestWithParam<TextCase> {};

TEST_P (ParameterText, DescribesTheValueAskedAbout)
{
    const auto& c = GetParam();
    auto p = makeParameter (c.kind);
    p->setValue (c.normalised == 0.5f ? 0.75f : 0.5f); // the current value must not leak into the text
    EXPECT_EQ (p->getText (c.normalised, 1024), juce::String (c.expected));
}

// Plain text is the real value with two decimals: 0.25 gives 20 + 0.25 × 19980 = 5015. Percent
// text is the normalised value times 100 with one decimal, so q at 0.201008 shows 20.1% even
// though its real value there is 1.0. The switch reads Off only at 0; 0.0001 already reads On.
// List item i is found at real value i + 1, where the real value is 24 times the normalised one.
INSTANTIATE_TEST_SUITE_P (Classes, ParameterText, testing::Values (
    TextCase { "plain", 0.0f, "20.00" },
    TextCase { "plain", 1.0f, "20000.00" },
    TextCase { "plain", 0.25f, "5015.00" },
    TextCase { "onoff", 0.0f, "Off" },
    TextCase { "onoff", 0.0001f, "On" },
    TextCase { "onoff", 1.0f, "On" },
    TextCase { "percent", 0.25f, "25.0%" },
    TextCase { "percent", 1.0f, "100.0%" },
    TextCase { "q", 0.201008f, "20.1%" },
    TextCase { "types", 0.0f, "" },                 // real 0: no item
    TextCase { "types", 1.0f / 24.0f, "Low Cut" },
    TextCase { "types", 3.0f / 24.0f, "Peak" },
    TextCase { "types", 5.0f / 24.0f, "High Shelf" },
    TextCase { "types", 6.0f / 24.0f, "" },
    TextCase { "types", 1.0f, "" },
    TextCase { "types", 2.4f / 24.0f, "High Cut" },
    TextCase { "types", 2.5f / 24.0f, "Peak" },       // index 1.5 rounds to the even 2
    TextCase { "types", 3.5f / 24.0f, "Peak" },       // index 2.5 rounds to the even 2
    TextCase { "types", 4.5f / 24.0f, "High Shelf" }), // index 3.5 rounds to the even 4
    [] (const auto& testInfo) { return testInfo.param.kind + std::to_string (testInfo.index); });

struct ParseCase
{
    std::string kind;
    const char* text;
    float expectedNormalised;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const ParseCase& c) { return os << c.kind << " '" << c.text << "'"; }

class ParameterParse : public testing::TestWithParam<ParseCase> {};

TEST_P (ParameterParse, ReadsHostTextThroughTheRange)
{
    const auto& c = GetParam();
    auto p = makeParameter (c.kind);
    EXPECT_NEAR (p->getValueForText (c.text), c.expectedNormalised, 1.0e-6f);
}

// Plain text is read as a real value with its unit ignored, then clamped: 1e9 gives 1 and nonsense
// gives 0. Percent text is read as a normalised percentage, so 20.1% on q gives 0.201 and 150%
// clamps to 1. List text matches an item name regardless of case, and a bare number is taken as
// the real value, so "2" gives 2/24.
INSTANTIATE_TEST_SUITE_P (Classes, ParameterParse, testing::Values (
    ParseCase { "plain", "250.5 Hz", (250.5f - 20.0f) / 19980.0f },
    ParseCase { "plain", "20000", 1.0f },
    ParseCase { "plain", "1e9", 1.0f },
    ParseCase { "plain", "nonsense", 0.0f },
    ParseCase { "onoff", "On", 1.0f },
    ParseCase { "onoff", " off ", 0.0f },
    ParseCase { "onoff", "1", 1.0f },
    ParseCase { "percent", "50.0%", 0.5f },
    ParseCase { "percent", "150%", 1.0f },
    ParseCase { "q", "20.1%", 0.201f },
    ParseCase { "types", "Peak", 3.0f / 24.0f },
    ParseCase { "types", "high shelf", 5.0f / 24.0f },
    ParseCase { "types", "2", 2.0f / 24.0f }),
    [] (const auto& testInfo) { return testInfo.param.kind + std::to_string (testInfo.index); });

/** What the format wrappers tell hosts: switches are two-step booleans, lists have one step per
    integer of their range (so that a host's steps are the values the lists have always stored), the
    rest are continuous. */
TEST (ParameterKind, SwitchesAndListsAreSteppedTheRestContinuous)
{
    struct Case
    {
        const char* kind;
        int steps; // 0: continuous
        bool isBoolean;
    };
    // types has 25 steps, one for each integer 0 to 24, and ranges has 4 for 0 to 3. The
    // continuous kinds report JUCE's default step count instead.
    const Case cases[] { { "plain", 0, false }, { "percent", 0, false }, { "q", 0, false },
                         { "onoff", 2, true }, { "types", 25, false }, { "ranges", 4, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto p = makeParameter (c.kind);
        EXPECT_EQ (p->isDiscrete(), c.steps != 0);
        EXPECT_EQ (p->isBoolean(), c.isBoolean);
        EXPECT_EQ (p->getNumSteps(), c.steps != 0 ? c.steps : juce::AudioProcessor::getDefaultNumParameterSteps());
    }

    // Step i of a list, as a wrapper computes it, is the stored value of item i.
    const auto types = makeParameter ("types");
    // Item i sits at the real value i + 1, which is normalised (i + 1) / 24.
    for (int item = 0; item < bandTypes.size(); ++item)
        EXPECT_EQ (types->getText ((float) (item + 1) / 24.0f, 1024), bandTypes[item]);
}

TEST (ParameterTextRoundTrip, EveryClassReadsBackItsOwnText)
{
    for (const auto* kind : { "plain", "onoff", "percent", "q", "types" })
    {
        auto p = makeParameter (kind);
        // The values include the list's first item (1/24) and its empty ends (0 and 1). Each text
        // must survive a parse and a reprint unchanged.
        for (float v : { 0.0f, 1.0f / 24.0f, 0.125f, 0.5f, 1.0f })
        {
            const auto text = p->getText (v, 1024);
            const auto back = p->getValueForText (text);
            EXPECT_EQ (p->getText (back, 1024), text) << kind << " at " << v;
        }
    }
}

struct MappingCase
{
    std::string kind;
    float normalised;
    float real;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const MappingCase& c) { return os << c.kind << " at " << c.normalised; }

class ParameterMapping : public testing::TestWithParam<MappingCase> {};

TEST_P (ParameterMapping, ConvertsBothWays)
{
    const auto& c = GetParam();
    auto p = makeParameter (c.kind);
    p->setValue (c.normalised);
    // The tolerance scales with the real value plus a small floor, since real values here span 0.2
    // to 20000.
    EXPECT_NEAR (p->getDenormalisedValue(), c.real, std::abs (c.real) * 1.0e-5f + 1.0e-6f);
    EXPECT_NEAR (p->convertTo0to1 (c.real), c.normalised, 1.0e-5f);
}

// For q, 0.201008 squared is about 0.0404, and times 19.8 that gives 0.8, so the real value is
// 1.0. For types, 0.125 maps to 24 × 0.125 = 3.
INSTANTIATE_TEST_SUITE_P (Ranges, ParameterMapping, testing::Values (
    MappingCase { "plain", 0.5f, 10010.0f },
    MappingCase { "q", 0.0f, 0.2f },
    MappingCase { "q", 0.5f, 0.2f + 19.8f * 0.25f },   // skew 0.5: 0.2 + 19.8 p^2
    MappingCase { "q", 0.201008f, 1.0f },
    MappingCase { "q", 1.0f, 20.0f },
    MappingCase { "types", 0.125f, 3.0f }),
    [] (const auto& testInfo) { return testInfo.param.kind + std::to_string (testInfo.index); });

TEST (ParameterDefaults, NormalisedDefaultComesFromTheRealDefault)
{
    // Each default is the real default normalised: q 1.0 gives about 0.201008, types 3 gives 3/24
    // = 0.125, and plain 250 gives (250 − 20) / 19980.
    EXPECT_NEAR (makeParameter ("q")->getDefaultValue(), 0.201008f, 1.0e-6f);
    EXPECT_FLOAT_EQ (makeParameter ("types")->getDefaultValue(), 0.125f);
    EXPECT_FLOAT_EQ (makeParameter ("plain")->getDefaultValue(), 230.0f / 19980.0f);

    auto p = makeParameter ("types");
    // A new parameter already holds its default as its value.
    EXPECT_FLOAT_EQ (p->getValue(), 0.125f);
}

TEST (ParameterValue, OutOfRangeIsStoredButMapsToTheEnd)
{
    auto p = makeParameter ("plain");
    // The normalised value is stored as given; only the real value is clamped, so 1.5 maps to the
    // top, 20000.
    p->setValue (1.5f);
    EXPECT_FLOAT_EQ (p->getValue(), 1.5f);
    EXPECT_FLOAT_EQ (p->getDenormalisedValue(), 20000.0f);
}

TEST (ParameterName, IsWholeWhateverTheLimit)
{
    auto p = makeParameter ("plain");
    // The length limit of 4 is ignored, and the parameter gives no unit label.
    EXPECT_EQ (p->getName (4), "Plain");
    EXPECT_EQ (p->getLabel(), "");
}

TEST (ParameterDisabledText, FollowsTheBoundSliderAndItsParents)
{
    auto p = makeParameter ("plain");
    juce::Component parent;
    juce::Slider slider;
    parent.addAndMakeVisible (slider);
    // The bound slider's enabled state, which it inherits from its parent, decides the text.
    p->attachSlider (&slider);

    parent.setEnabled (false);
    // While the parent is disabled, the text for any value is the word Disabled. Enabling the
    // parent again brings back the number.
    EXPECT_EQ (p->getText (0.0f, 1024), "Disabled");
    parent.setEnabled (true);
    EXPECT_EQ (p->getText (0.0f, 1024), "20.00");
}
} // namespace
} // namespace parameter_text_test
