/*
 * Tests the parameter table the processor shows the host, and how each parameter's change reaches
 * the MultiEQ engine state. The table holds the gain range at index 0, then ten parameters for
 * each of 16 bands, then bypass at 161. The fixture builds a fresh processor for each test, and
 * param looks a parameter up by ID. The tests cover names, IDs and defaults, the value mappings at
 * their ends, gain range items, when a band counts as dynamic, cut types, nearest-item choices,
 * and how resetBand notifies the host.
 */
#include "MultiEQ.h"
#include "OrvaneEqAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct BandParameterRow
{
    // The parameter's position within its band's ten.
    int k;
    const char* suffix;
    const char* label;
    bool blankBeforeNumber;
    // −1 for frequency, whose default depends on the band and is computed in the test.
    float normalisedDefault;
};

// The host's view of one band: position, ID suffix, name label and normalised default.
const BandParameterRow bandRows[] = {
    { 0, "-enabled", " Enabled ", false, 1.0f },
    { 1, "-gain", " Gain ", false, 0.5f },
    { 2, "-thresh", " Threshold ", false, 1.0f },
    { 3, "-ratio", " Ratio ", false, 1.0f },
    { 4, "-freq", " Freq ", false, -1.0f }, // per band, below
    { 5, "-Dynamic", " Expand", false, 0.0f },
    { 6, "-filterType", " Band Type", false, 0.125f },
    { 7, "-Bandwidth", " Q", false, 0.201008f },
    { 8, "-filterSteep", " Filter Steepness", false, 2.0f / 24.0f },
    { 9, "-used", " In Use ", false, 0.0f },
};

// Band 1's real value of 0.15 lies on a log axis from 15 Hz to 35 kHz, which gives 15 ×
// (35000/15)^0.15 ≈ 48.01 Hz. Bands 15 and 16 both end at 20000 Hz because their values are capped
// at 0.928.
const double defaultFrequencyHz[16] = { 48.01, 74.26, 114.86, 177.68, 274.84, 425.14, 657.63, 1017.25,
                                        1573.54, 2434.03, 3765.08, 5824.03, 9008.90, 13935.43, 20000.0, 20000.0 };

class BandParameters : public testing::Test
{
protected:
    std::unique_ptr<OrvaneEqAudioProcessor> processor = std::make_unique<OrvaneEqAudioProcessor>();
    MultiEQ& eq = processor->multiEQ;

    // Dereferences the lookup at once, so the ID must exist.
    orvane::RynAudioParameter& param (const juce::String& id) { return *processor->pluginState.findParameter (id); }
};

TEST_F (BandParameters, HostSeesTheFixedTable)
{
    const auto& params = processor->getParameters();
    // 1 gain range + 16 bands × 10 + 1 bypass = 162.
    ASSERT_EQ (params.size(), 162);

    EXPECT_EQ (params[0]->getName (100), "Gain Range");
    EXPECT_EQ (dynamic_cast<orvane::RynAudioParameter*> (params[0])->getParameterID(), "EQ-gainRange");
    // The default 4/6 selects item 4 of 6, which the gain range test maps to ±18 dB.
    EXPECT_NEAR (params[0]->getDefaultValue(), 4.0f / 6.0f, 1.0e-6f);
    EXPECT_EQ (params[161]->getName (100), "Bypass");

    float frequencyValue = 0.15f;
    for (int band = 1; band <= 16; ++band)
    {
        for (const auto& row : bandRows)
        {
            // For example, band 3's frequency sits at 1 + 20 + 4 = 25.
            const int index = 1 + 10 * (band - 1) + row.k;
            auto* p = dynamic_cast<orvane::RynAudioParameter*> (params[index]);
            ASSERT_NE (p, nullptr);
            SCOPED_TRACE (p->getName (100));

            EXPECT_EQ (p->getParameterID(), juce::String ("EQ") + row.suffix + juce::String (band));
            EXPECT_EQ (p->getName (100), juce::String ("EQ") + row.label + juce::String (band));
            EXPECT_EQ (p->getParameterIndex(), index);

            // The real frequency value steps by 0.05625 from 0.15 and is capped at 0.928. It is
            // then normalised as (real − 0.036) / 0.892. Band 1 gives (0.15 − 0.036) / 0.892 ≈
            // 0.1278, and a capped band gives exactly 1.
            const float expected = row.k == 4 ? (juce::jmin (frequencyValue, 0.928f) - 0.036f) / 0.892f
                                              : row.normalisedDefault;
            EXPECT_NEAR (p->getDefaultValue(), juce::jmin (expected, 1.0f), 2.0e-6f);
            // A newly built processor leaves each parameter at its default.
            EXPECT_EQ (p->getValue(), p->getDefaultValue());
        }

        EXPECT_NEAR (eq.getBandSettings (band - 1).frequency.load(), defaultFrequencyHz[band - 1], 0.01);
        frequencyValue += 0.05625f;
    }
}

TEST_F (BandParameters, ExactBlanksInNames)
{
    // Some labels have no blank before the band number, so these exact strings are checked.
    EXPECT_EQ (param ("EQ-Bandwidth12").getName (100), "EQ Q12");
    EXPECT_EQ (param ("EQ-Dynamic3").getName (100), "EQ Expand3");
    EXPECT_EQ (param ("EQ-used16").getName (100), "EQ In Use 16");
    EXPECT_EQ (param ("EQ-filterSteep1").getName (100), "EQ Filter Steepness1");
    // bandParameterIDs is zero-based, so index 2 is band 3.
    EXPECT_EQ (eq.bandParameterIDs[2]->frequencyID, "EQ-freq3");
    EXPECT_EQ (eq.bandParameterIDs[2]->expandID, "EQ-Dynamic3");
    EXPECT_EQ (eq.bandParameterIDs[15]->inUseID, "EQ-used16");
}

TEST_F (BandParameters, DefaultsReachTheEngine)
{
    // Gain range item 4 gives ±18 dB.
    EXPECT_EQ (eq.gainRangeMax.load(), 18.0);
    EXPECT_EQ (eq.gainRangeMin.load(), -18.0);
    EXPECT_FALSE (eq.anyBandDynamic.load());
    for (int i = 0; i < 16; ++i)
    {
        const auto& s = eq.getBandSettings (i);
        EXPECT_TRUE (eq.bandEnabled[(size_t) i].load());
        EXPECT_FALSE (eq.bandInUse[(size_t) i].load());
        // The type default 0.125 is 3/24, which is item 3, Peak.
        EXPECT_EQ (s.type.load(), EQBandFilter::peak);
        EXPECT_EQ (eq.bandGain[(size_t) i].load(), 0.0f);
        // The threshold default of 1.0 maps to 0 dB, which keeps a band static.
        EXPECT_EQ (eq.bandThreshold[(size_t) i].load(), 0.0f);
        // The ratio default of 1.0 maps to 8, the top of the 1 to 8 range.
        EXPECT_FLOAT_EQ (s.ratio.load(), 8.0f);
        EXPECT_NEAR (s.q.load(), 1.0, 1.0e-5);
        EXPECT_EQ (s.sections.load(), 2); // "24dB": a Butterworth of order 4, two sections
        EXPECT_FALSE (eq.bandExpand[(size_t) i].load());
    }
}

struct MappingCase
{
    const char* suffix;
    float normalised;
    double expected;
};

TEST_F (BandParameters, CallbackMappingsAtTheEnds)
{
    const MappingCase cases[] = {
        { "-gain", 0.0f, -18.0 }, { "-gain", 1.0f, 18.0 }, { "-gain", 0.5f, 0.0 },
        { "-thresh", 1.0f, 0.0 }, { "-thresh", 0.0f, -60.0 }, { "-thresh", 0.99f, -0.6 },
        { "-ratio", 0.0f, 1.0 }, { "-ratio", 1.0f, 8.0 },
        { "-freq", 0.0f, 20.0 }, { "-freq", 1.0f, 20000.0 },
        { "-Bandwidth", 0.0f, 0.2 }, { "-Bandwidth", 1.0f, 20.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.suffix) + " " + juce::String (c.normalised));
        // Every case sets band 5, whose engine index is 4.
        param (juce::String ("EQ") + c.suffix + "5").setValue (c.normalised);
        const auto& s = eq.getBandSettings (4);
        const juce::String suffix (c.suffix);
        const double actual = suffix == "-gain" ? eq.bandGain[4].load()
                            : suffix == "-thresh" ? eq.bandThreshold[4].load()
                            : suffix == "-ratio" ? s.ratio.load()
                            : suffix == "-freq" ? s.frequency.load()
                            : s.q.load();
        // The tolerance is relative plus 1e-5, so an expected 0 still has a margin. The threshold
        // is linear over −60 to 0 dB, so 0.99 gives −0.6 dB.
        EXPECT_NEAR (actual, c.expected, std::abs (c.expected) * 1.0e-5 + 1.0e-5);
    }
}

TEST_F (BandParameters, GainRangeItemsAndTheirGains)
{
    const std::pair<float, double> ranges[] = { { 1, 3 }, { 2, 6 }, { 3, 12 }, { 4, 18 }, { 5, 24 }, { 6, 36 } };
    // The gain sits at the top, so the band's engine gain should equal each range's maximum.
    param ("EQ-gain1").setValue (1.0f);
    for (const auto& [item, db] : ranges)
    {
        // Item n of six sits at the value n/6.
        param ("EQ-gainRange").setValue (item / 6.0f);
        EXPECT_EQ (eq.gainRangeMax.load(), db);
        EXPECT_EQ (eq.gainRangeMin.load(), -db);
        // The band's gain follows its parameter into the new range.
        EXPECT_FLOAT_EQ (eq.bandGain[0].load(), (float) db);
    }

    // No item: the nearest one, never the range that happened to be set before.
    param ("EQ-gainRange").setValue (0.0f);
    // The value 0 lies nearest item 1, which is 3 dB.
    EXPECT_EQ (eq.gainRangeMax.load(), 3.0);
}

TEST_F (BandParameters, ThresholdMakesABandDynamicOnlyWhenInUseAndEnabled)
{
    // 0.99 gives a −0.6 dB threshold, which is below 0 dB but not yet enough to make the band
    // dynamic.
    param ("EQ-thresh3").setValue (0.99f);
    EXPECT_FALSE (eq.anyBandDynamic.load()) << "not in use";
    param ("EQ-used3").setValue (1.0f);
    EXPECT_TRUE (eq.anyBandDynamic.load());
    param ("EQ-enabled3").setValue (0.0f);
    EXPECT_FALSE (eq.anyBandDynamic.load());
    param ("EQ-enabled3").setValue (1.0f);
    // The threshold is back to 0 dB, so the band turns static while it is still in use and
    // enabled.
    param ("EQ-thresh3").setValue (1.0f);
    EXPECT_FALSE (eq.anyBandDynamic.load());
}

TEST_F (BandParameters, CutTypeZeroesGainAndThresholdAndTheReturnRestoresThem)
{
    param ("EQ-gain2").setValue (1.0f);
    // 0.5 gives a −30 dB threshold, which the Peak return restores below.
    param ("EQ-thresh2").setValue (0.5f);
    param ("EQ-used2").setValue (1.0f);
    EXPECT_TRUE (eq.anyBandDynamic.load());

    // Low Cut is item 1, and the engine stores it as a highPass filter.
    param ("EQ-filterType2").setValue (1.0f / 24.0f); // Low Cut
    EXPECT_EQ (eq.getBandSettings (1).type.load(), EQBandFilter::highPass);
    EXPECT_EQ (eq.bandGain[1].load(), 0.0f);
    EXPECT_EQ (eq.bandThreshold[1].load(), 0.0f);
    EXPECT_FALSE (eq.anyBandDynamic.load());
    EXPECT_EQ (param ("EQ-gain2").getValue(), 1.0f) << "the parameters keep their values";

    param ("EQ-filterType2").setValue (3.0f / 24.0f); // Peak
    // A gain of 1.0 in the default ±18 dB range is +18 dB.
    EXPECT_FLOAT_EQ (eq.bandGain[1].load(), 18.0f);
    EXPECT_FLOAT_EQ (eq.bandThreshold[1].load(), -30.0f);
    EXPECT_TRUE (eq.anyBandDynamic.load());
    // Switching the type leaves the processor running, not suspended.
    EXPECT_FALSE (processor->isSuspended());
}

TEST_F (BandParameters, TypeAndSteepnessValuesWithoutAnItem)
{
    // A value without an item takes the nearest item, whatever the band was before.
    const std::pair<float, int> types[] = { { 2, EQBandFilter::lowPass }, { 0, EQBandFilter::highPass },
                                            { 2, EQBandFilter::lowPass }, { 6, EQBandFilter::highShelf },
                                            { 4, EQBandFilter::lowShelf }, { 24, EQBandFilter::highShelf } };
    for (const auto& [value, type] : types)
    {
        // The items run Low Cut, High Cut, Peak, Low Shelf and High Shelf, at 1 to 5 out of 24. A
        // value of 0 goes to item 1, and 6 and 24 go to item 5.
        param ("EQ-filterType4").setValue (value / 24.0f);
        EXPECT_EQ (eq.getBandSettings (3).type.load(), type) << value;
    }

    const std::pair<int, int> steepness[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 8, 8 }, { 9, 8 }, { 24, 8 } };
    for (const auto& [value, sections] : steepness)
    {
        // Steepness values 0 and 1 give one section, and anything from 8 up gives eight.
        param ("EQ-filterSteep4").setValue ((float) value / 24.0f);
        EXPECT_EQ (eq.getBandSettings (3).sections.load(), sections) << value;
    }
}

TEST_F (BandParameters, ResetBandTakesItOutOfUseAndTellsTheHost)
{
    struct HostSide : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override { changes.push_back ({ index, v }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<std::pair<int, float>> changes;
    } host;
    processor->addListener (&host);

    param ("EQ-used7").setValue (1.0f);
    param ("EQ-enabled7").setValue (0.0f);
    param ("EQ-thresh7").setValue (0.2f);
    param ("EQ-gain7").setValue (0.8f);
    param ("EQ-filterType7").setValue (4.0f / 24.0f);

    // Band index 6 is band 7, whose parameters start at host index 61.
    eq.resetBand (6);
    processor->removeListener (&host);

    EXPECT_EQ (param ("EQ-used7").getValue(), 0.0f);
    // Only the in-use and enabled parameters change. Gain and threshold keep their values even
    // though the engine gain reads 0.
    EXPECT_EQ (param ("EQ-enabled7").getValue(), 1.0f);
    EXPECT_EQ (param ("EQ-gain7").getValue(), 0.8f);
    EXPECT_EQ (param ("EQ-thresh7").getValue(), 0.2f);
    EXPECT_FALSE (eq.bandInUse[6].load());
    EXPECT_EQ (eq.getBandSettings (6).type.load(), EQBandFilter::peak);
    EXPECT_EQ (eq.bandGain[6].load(), 0.0f);
    EXPECT_FALSE (eq.anyBandDynamic.load());
    // "used" is k = 9 (index 70) and "enabled" is k = 0 (index 61). The host hears the band taken
    // out of use first, then re-enabled.
    const std::vector<std::pair<int, float>> expected { { 1 + 60 + 9, 0.0f }, { 1 + 60 + 0, 1.0f } };
    EXPECT_EQ (host.changes, expected);
}
} // namespace
