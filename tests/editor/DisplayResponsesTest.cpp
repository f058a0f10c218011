/*
 * Checks that the display's cached response curves match a fresh computation. A helper compares
 * the summed curve with the engine's magnitude response, and each band's curve with that band's
 * display filter, allowing at most 0.01 difference at every point. One test makes 150 random
 * changes over eight bands, processing audio and ticking the display after each change. Another
 * goes through every type at every steepness for one band. The last checks that update reports a
 * change only after a parameter, the sample rate or a dynamic band's audio has moved.
 */
#include "DisplayFixture.h"

#include <vector>

namespace orvane::test
{
namespace
{
using ResponsesTest = DisplayFixture;

/** The drawn curves against what the display would compute on every paint without its cache: each
    band's display filter response and the engine's own summed response. */
void expectMatchesReference (MultiEQ& engine, const DisplayResponses& responses)
{
    const int n = responses.getNumPoints();
    std::vector<float> sum ((size_t) n);
    engine.getMagnitudeResponse (sum.data(), n);

    float worst = 0.0f;
    for (int k = 0; k < n; ++k)
        worst = juce::jmax (worst, std::abs (sum[(size_t) k] - responses.getSummedResponse()[k]));
    EXPECT_LE (worst, 0.01f) << "summed";

    for (int b = 0; b < MultiEQ::numBands; ++b)
    {
        // Sampled on the same grid as the cache: n points from minFrequency, spaced by
        // frequencyRatio.
        const auto* reference = engine.displayFilters[(size_t) b].getMagnitudeResponse (engine.minFrequency, engine.frequencyRatio, n);
        float bandWorst = 0.0f;
        for (int k = 0; k < n; ++k)
            bandWorst = juce::jmax (bandWorst, std::abs (reference[k] - responses.getBandResponse (b)[k]));
        EXPECT_LE (bandWorst, 0.01f) << "band " << b;
    }
}

TEST_F (ResponsesTest, CachedCurvesAgreeWithThePerPaintComputationAfterAnyChanges)
{
    // A fixed seed replays the same sequence of changes on every run.
    juce::Random r (1234);
    for (int b = 0; b < 8; ++b)
        set (ids (b).inUseID, 1.0f);

    for (int step = 0; step < 150; ++step)
    {
        SCOPED_TRACE (step);
        const int b = r.nextInt (8);
        const auto& id = ids (b);
        // Cases 0 to 7 change a parameter of the chosen band; the default case changes the global
        // gain range.
        switch (r.nextInt (9))
        {
            case 0: set (id.typeID, (float) (1 + r.nextInt (5))); break;
            case 1: set (id.frequencyID, 0.036f + 0.89f * r.nextFloat()); break;
            case 2: set (id.gainID, r.nextFloat()); break;
            case 3: set (id.qID, 0.2f + 19.8f * r.nextFloat()); break;
            case 4: set (id.steepnessID, (float) (1 + r.nextInt (8))); break;
            case 5: set (id.thresholdID, r.nextBool() ? 1.0f : r.nextFloat()); break;
            case 6: set (id.enabledID, r.nextInt (4) == 0 ? 0.0f : 1.0f); break;
            case 7: set (id.inUseID, r.nextInt (4) == 0 ? 0.0f : 1.0f); break;
            default: set (engine().gainRangeParameterID, (float) (1 + r.nextInt (6))); break;
        }

        process (2, step);
        tick();
        expectMatchesReference (engine(), display->getResponses());
    }
}

TEST_F (ResponsesTest, EveryTypeAtEverySteepness)
{
    set (ids (0).inUseID, 1.0f);
    set (ids (0).gainID, 0.8f);
    for (int type = 1; type <= 5; ++type)
        for (int steepness = 1; steepness <= 8; ++steepness)
        {
            SCOPED_TRACE (juce::String (type) + " " + juce::String (steepness));
            set (ids (0).typeID, (float) type);
            set (ids (0).steepnessID, (float) steepness);
            tick();
            expectMatchesReference (engine(), display->getResponses());
        }
}

TEST_F (ResponsesTest, NothingIsRecomputedWithoutAChangeButDynamicBandsAreEveryTick)
{
    DisplayResponses responses;
    responses.setNumPoints (601);
    useBand (0, 0.4f, 0.8f);
    EXPECT_TRUE (responses.update (engine()));
    // Without a change, a second update returns false, and audio through a static band changes
    // nothing either.
    EXPECT_FALSE (responses.update (engine()));
    process (4);
    EXPECT_FALSE (responses.update (engine()));

    set (ids (0).qID, 3.0f);
    EXPECT_TRUE (responses.update (engine()));
    EXPECT_FALSE (responses.update (engine()));

    // A sample-rate change made by the host reaches the curves without any parameter.
    processor->prepareToPlay (96000.0, blockSize);
    EXPECT_TRUE (responses.update (engine()));

    // With the threshold lowered, the band's curve follows the audio, so at least 8 of the next
    // ten ticks must report a change.
    set (ids (0).thresholdID, 0.1f);
    int changedTicks = 0;
    for (int k = 0; k < 10; ++k)
    {
        process (3, 50 + k);
        changedTicks += responses.update (engine()) ? 1 : 0;
    }
    EXPECT_GE (changedTicks, 8);
    expectMatchesReference (engine(), responses);
}
} // namespace
} // namespace orvane::test
