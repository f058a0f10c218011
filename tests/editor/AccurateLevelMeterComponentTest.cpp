#include "AccurateLevelMeterComponent.h"
#include "MessagePump.h"
#include "controls/LookAndFeelDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr float barRelease = 0.84652793f;  // 0.1 s at 60 ticks per second, to 36.8 %
constexpr float peakRelease = 0.92006952f; // 0.2 s

/** ((dB + 96) / 96)^3: the band column's skewed scale, computed independently of JUCE's range. */
double bandPosition (double level)
{
    const auto db = level > 0.0 ? juce::jlimit (-96.0, 0.0, 20.0 * std::log10 (level)) : -96.0;
    return std::pow ((db + 96.0) / 96.0, 3.0);
}

/** A band column, 18 x 130 as in the band panel, listening to a meter whose timer the test drives. */
class BandColumnTest : public testing::Test
{
protected:
    BandColumnTest()
    {
        meter.stopTimer();
        view.setUpAsBandMeter (meter);
        view.setBounds (0, 0, 18, 130);
    }

    orvane::LevelMeter meter;
    AccurateLevelMeterComponent view;
};

/** A sine at a quarter of the rate, amplitude a on the left and a / 2 on the right: its peaks land
    on samples, so every block peaks at exactly a. */
void pushSine (orvane::LevelMeter& meter, float amplitude, int numSamples)
{
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
    for (int k = 0; k < numSamples; ++k)
    {
        left[(size_t) k] = (k % 4 == 0) ? amplitude : (k % 4 == 2 ? -amplitude : 0.0f);
        right[(size_t) k] = 0.5f * left[(size_t) k];
    }
    meter.pushSamples (left.data(), right.data(), numSamples);
}

} // namespace

TEST_F (BandColumnTest, IsSetUpAsTheBandPanelsColumn)
{
    EXPECT_FALSE (view.showScale);
    EXPECT_EQ (view.levelRange.start, -96.0f);
    EXPECT_EQ (view.levelRange.end, 0.0f);
    EXPECT_EQ (view.levelRange.skew, 3.0f);
    EXPECT_EQ (view.thresholdRange.start, -96.0f);
    EXPECT_EQ (view.thresholdRange.skew, 3.0f);
    EXPECT_EQ (view.firstTickIndex, 1);
    EXPECT_EQ (view.lastTickIndex, 10);
    EXPECT_EQ (view.levelMeter, &meter);

    for (auto* s : { &view.levelSmootherLeft, &view.levelSmootherRight })
    {
        EXPECT_EQ (s->sampleRate, 60.0f);
        EXPECT_EQ (s->attackCoefficient, 0.0f);
        EXPECT_FLOAT_EQ (s->releaseCoefficient, barRelease);
    }
    for (auto* s : { &view.peakSmootherLeft, &view.peakSmootherRight })
    {
        EXPECT_EQ (s->attackCoefficient, 0.0f);
        EXPECT_FLOAT_EQ (s->releaseCoefficient, peakRelease);
    }
}

TEST_F (BandColumnTest, ShowsALevelAtOnceOnTheSkewedDbScale)
{
    struct Case { float level; double expected; };
    const Case cases[] = { { 0.0f, 0.0 }, { 0.5f, 0.8234 }, { 1.0f, 1.0 }, { 2.0f, 1.0 }, { 1.0e-6f, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        view.clearLevels();
        view.meterLevelsChanged (c.level, 0.25f);

        // A rise is taken in one tick (attack 0): the bar and the marker stand at the position.
        EXPECT_NEAR (view.positionLeft, c.expected, 1.0e-4);
        EXPECT_NEAR (view.positionLeft, bandPosition (c.level), 1.0e-6);
        EXPECT_NEAR (view.peakLeft, view.positionLeft, 1.0e-7);
        EXPECT_NEAR (view.positionRight, bandPosition (0.25), 1.0e-6);
    }
}

TEST_F (BandColumnTest, BarFallsByItsReleasePerTick)
{
    view.meterLevelsChanged (1.0f, 0.5f);
    ASSERT_EQ (view.positionLeft, 1.0f);

    float expectedLeft = 1.0f, expectedRight = view.positionRight;
    for (int tick = 1; tick <= 20; ++tick)
    {
        view.meterLevelsChanged (0.0f, 0.0f);
        expectedLeft *= barRelease;
        expectedRight *= barRelease;
        ASSERT_NEAR (view.positionLeft, expectedLeft, 1.0e-6) << "tick " << tick;
        ASSERT_NEAR (view.positionRight, expectedRight, 1.0e-6) << "tick " << tick;
    }

    // Falling towards a lower level rather than to nothing: the distance shrinks by the factor.
    const auto target = (float) bandPosition (0.1);
    const auto before = view.positionLeft = view.levelSmootherLeft.state = 0.9f;
    view.meterLevelsChanged (0.1f, 0.0f);
    EXPECT_NEAR (view.positionLeft - target, (before - target) * barRelease, 1.0e-6);
}

TEST_F (BandColumnTest, PeakIsHeldNinetyTicksThenFalls)
{
    view.meterLevelsChanged (1.0f, 0.0f); // the rise: hold count 1
    EXPECT_EQ (view.holdCountLeft, 1);

    int tick = 1;
    for (; view.holdCountLeft + 1 < view.peakHoldTicks; ++tick)
    {
        view.meterLevelsChanged (0.0f, 0.0f);
        ASSERT_EQ (view.peakLeft, 1.0f) << "tick " << tick;
        ASSERT_EQ (view.heldLeft, 1.0f);
    }
    EXPECT_EQ (tick, 89); // the rise and 88 ticks show the held peak: 89 ticks, the 90th releases it

    float expected = 1.0f;
    for (int k = 0; k < 10; ++k, ++tick)
    {
        view.meterLevelsChanged (0.0f, 0.0f);
        expected *= peakRelease;
        ASSERT_NEAR (view.peakLeft, expected, 1.0e-6) << "tick " << tick;
        // The marker stays above the bar, which falls faster.
        EXPECT_GT (view.peakLeft, view.positionLeft);
    }

    // Once released, a new rise is held again from its own tick.
    view.meterLevelsChanged (0.5f, 0.0f);
    EXPECT_EQ (view.holdCountLeft, 1);
    EXPECT_NEAR (view.peakLeft, bandPosition (0.5), 1.0e-6);
}

TEST_F (BandColumnTest, ClearLevelsEmptiesTheViewForGood)
{
    view.meterLevelsChanged (1.0f, 1.0f);
    view.meterLevelsChanged (0.5f, 0.5f);
    view.clearLevels();

    for (auto v : { view.positionLeft, view.positionRight, view.peakLeft, view.peakRight, view.heldLeft, view.heldRight })
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (view.holdCountLeft, 0);
    EXPECT_EQ (view.holdCountRight, 0);

    // The next tick of silence leaves it empty: nothing of the cleared levels comes back.
    view.meterLevelsChanged (0.0f, 0.0f);
    EXPECT_EQ (view.positionLeft, 0.0f);
    EXPECT_EQ (view.peakLeft, 0.0f);
}

TEST_F (BandColumnTest, ThresholdMarkerSitsAtItsDbOnTheScale)
{
    EXPECT_FALSE (view.thresholdMarkerVisible);
    ASSERT_EQ (view.bottom, 114.0f);

    struct Case { float db; float y; };
    const Case cases[] = { { 0.0f, 8.0f }, { 5.0f, 8.0f }, { -96.0f, 114.0f }, { -120.0f, 114.0f },
                           { -60.0f, 114.0f - 0.052734375f * 106.0f }, { -24.0f, 114.0f - 0.421875f * 106.0f } };
    for (const auto& c : cases)
    {
        view.updateThresholdFader (c.db);
        EXPECT_TRUE (view.thresholdMarkerVisible);
        EXPECT_NEAR (view.thresholdMarkerY, c.y, 1.0e-4) << c.db;
    }
}

TEST_F (BandColumnTest, EighteenPixelViewHasTwoSixPixelBars)
{
    EXPECT_EQ (view.barsWidth, 12.0f);
    view.meterLevelsChanged (1.0f, 1.0f);

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    // The bar greens against the grey frame and the transparent gap.
    const auto isBar = [] (juce::Colour c) { return c.getAlpha() == 255 && c.getGreen() > c.getRed() + 40; };
    const auto barAt = [&] (int x) { return isBar (image.getPixelAt (x, 60)); };

    std::vector<int> barColumns;
    for (int x = 0; x < 18; ++x)
        if (barAt (x))
            barColumns.push_back (x);

    EXPECT_EQ (barColumns, (std::vector<int> { 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15 }));
    // Full bars reach the top of the scale (y 8, under the peak marker) and stop at its bottom (y 114).
    EXPECT_EQ (image.getPixelAt (4, 9).getARGB(), 0xff808080u);
    EXPECT_TRUE (isBar (image.getPixelAt (4, 10)));
    EXPECT_TRUE (isBar (image.getPixelAt (12, 113)));
    EXPECT_FALSE (isBar (image.getPixelAt (4, 114)));
}

TEST (AccurateLevelMeterComponent, ScaleLabelsFollowTheTickIndices)
{
    orvane::LevelMeter meter;
    AccurateLevelMeterComponent view;
    view.setBounds (0, 0, 80, 216);

    const auto texts = [&view]
    {
        juce::StringArray result;
        for (const auto& mark : view.getScaleMarks())
            result.add (mark.text);
        return result;
    };

    // Construction indices 0..10, from -96 up to the label 3.
    EXPECT_EQ (texts().joinIntoString (" "), "-96 -48 -36 -24 -18 -12 -9 -6 -3 0 3");

    view.setUpAsBandMeter (meter);
    view.showScale = true;
    EXPECT_EQ (texts().joinIntoString (" "), "-96 -48 -36 -24 -18 -12 -9 -6 -3 0");

    // Each label is centred on its tick, which sits at its dB on the scale.
    for (const auto& mark : view.getScaleMarks())
    {
        const auto p = std::pow ((mark.text.getDoubleValue() + 96.0) / 96.0, 3.0);
        const auto y = view.bottom - p * (view.bottom - view.top);
        EXPECT_NEAR (mark.tick.getY(), y, 1.0e-3) << mark.text;
        EXPECT_EQ (mark.labelArea.getCentreY(), juce::roundToInt (y)) << mark.text;
        EXPECT_EQ (mark.labelArea.getX(), 4);
    }

    // The labels are drawn: text pixels inside the top and bottom label boxes.
    view.scaleColour = juce::Colours::white;
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    for (const auto& mark : { view.getScaleMarks().getFirst(), view.getScaleMarks().getLast() })
    {
        int lit = 0;
        for (int y = mark.labelArea.getY(); y < mark.labelArea.getBottom(); ++y)
            for (int x = mark.labelArea.getX(); x < mark.labelArea.getRight(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        EXPECT_GT (lit, 10) << mark.text;
    }

    // No index found: -1 reads as the value 0 past the list, one label "0".
    view.firstTickIndex = view.lastTickIndex = -1;
    EXPECT_EQ (texts().joinIntoString (" "), "0");
}

TEST (AccurateLevelMeterComponent, ListensToOneMeterOnce)
{
    orvane::LevelMeter first, second;
    first.stopTimer();
    second.stopTimer();

    AccurateLevelMeterComponent view;
    view.setUpAsBandMeter (first);
    view.setLevelMeter (&first); // again: still one registration

    view.meterLevelsChanged (1.0f, 1.0f);
    first.reset(); // on the message thread: (0, 0) at once, to each listener once
    EXPECT_NEAR (view.positionLeft, barRelease, 1.0e-6);

    view.setLevelMeter (&second);
    first.reset();
    EXPECT_NEAR (view.positionLeft, barRelease, 1.0e-6); // the old meter no longer reaches it
    second.reset();
    EXPECT_NEAR (view.positionLeft, barRelease * barRelease, 1.0e-6);

    view.setLevelMeter (nullptr);
    second.reset();
    EXPECT_NEAR (view.positionLeft, barRelease * barRelease, 1.0e-6);
    EXPECT_EQ (view.levelMeter, nullptr);
}

TEST (AccurateLevelMeterComponent, FollowsARealMeterOnItsOwnTimer)
{
    orvane::LevelMeter meter; // its 60 Hz timer runs
    AccurateLevelMeterComponent view;
    view.setUpAsBandMeter (meter);
    view.setBounds (0, 0, 18, 130);

    pushSine (meter, 0.5f, 300); // one block of 256 handed over, the rest captured

    const int meterTimerMs = 1000 / meter.updateRateHz;
    orvane::test::pumpUntil ([&] { return view.positionLeft != 0.0f; }, "the meter's timer to hand the block to the view");

    EXPECT_NEAR (view.positionLeft, bandPosition (0.5), 1.0e-5);
    EXPECT_NEAR (view.positionRight, bandPosition (0.25), 1.0e-5);
    EXPECT_NEAR (view.peakLeft, view.positionLeft, 1.0e-6);

    // No new block, no new level: the view keeps what it shows.
    orvane::test::pumpTimerTicks (meterTimerMs, 4, "the level meter");
    EXPECT_NEAR (view.positionLeft, bandPosition (0.5), 1.0e-5);

    // Silence, block by block as a host would deliver it: the bar falls away.
    const auto shown = view.positionLeft;
    for (int i = 0; i < 20; ++i)
    {
        pushSine (meter, 0.0f, 256);
        orvane::test::pumpTimerTicks (meterTimerMs, 2, "the level meter");
    }
    EXPECT_LT (view.positionLeft, 0.5f * shown);
    EXPECT_GT (view.peakLeft, view.positionLeft);
}

TEST (AccurateLevelMeterComponent, ViewDestroyedBeforeItsMetersNextTick)
{
    // Another view of the same meter keeps its timer running once this one is gone.
    struct OtherView : orvane::LevelMeter::Listener
    {
        void meterLevelsChanged (float left, float) override { levels.push_back (left); }
        void meterValuesChanged (float, float) override {}
        std::vector<float> levels;
    } other;

    orvane::LevelMeter meter;
    meter.addListener (&other);

    {
        auto view = std::make_unique<AccurateLevelMeterComponent>();
        view->setUpAsBandMeter (meter);
        view->setBounds (0, 0, 18, 130);
        pushSine (meter, 0.5f, 600); // a block handed over, not yet taken
    }
    ASSERT_TRUE (meter.isTimerRunning());

    // The meter ticks on with that block ready and a reset pending from another thread: the view
    // it fed must hear of neither (AddressSanitizer reports a call into it).
    const auto heardBefore = other.levels.size();
    std::thread ([&meter] { meter.reset(); }).join();
    ASSERT_TRUE (orvane::test::pumpUntil ([&] { return other.levels.size() >= heardBefore + 2; },
                                          "the meter's tick to send the reset and the block it made silent"));
    EXPECT_EQ (other.levels[heardBefore], 0.0f);
    EXPECT_EQ (other.levels[heardBefore + 1], 0.0f);

    pushSine (meter, 0.5f, 600);
    orvane::test::pumpUntil ([&] { return other.levels.back() > 0.0f; }, "the other view to hear the new block");
    EXPECT_NEAR (other.levels.back(), 0.5f, 1.0e-5f);

    // Still listening, the destroyed view would keep the meter's timer running for nobody.
    meter.removeListener (&other);
    EXPECT_FALSE (meter.isTimerRunning()) << "the destroyed view still listens to the meter";
}

TEST (AccurateLevelMeterComponent, PicturesOfMeterViews)
{
    // A dark sheet with the band column, a view with its scale on the left and one with it on the
    // right, each showing bars, held peaks above them and a threshold marker.
    struct Sheet : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2a30)); }
    } sheet;
    sheet.setBounds (0, 0, 260, 240);

    orvane::LevelMeter meter;
    meter.stopTimer();

    AccurateLevelMeterComponent column, scaleLeft, scaleRight;
    for (auto* view : { &column, &scaleLeft, &scaleRight })
    {
        view->setUpAsBandMeter (meter);
        sheet.addAndMakeVisible (view);
    }

    column.setBounds (20, 20, 18, 130);
    column.markerColour = juce::Colour (0xffff8c3a);

    scaleLeft.showScale = true;
    scaleLeft.left = 48.0f;
    scaleLeft.setBounds (60, 10, 82, 216);
    scaleLeft.markerColour = juce::Colour (0xff4fb3ff);

    scaleRight.showScale = true;
    scaleRight.scaleOnRight = true;
    scaleRight.setBounds (160, 10, 80, 216);
    scaleRight.barsWidth = 30.0f; // the labels take the rest of the width

    // A loud moment, then a few ticks at a lower level: the markers hold the peaks above the bars.
    for (auto* view : { &column, &scaleLeft, &scaleRight })
    {
        view->meterLevelsChanged (0.9f, 0.6f);
        for (int i = 0; i < 12; ++i)
            view->meterLevelsChanged (0.2f, 0.08f);
    }
    column.updateThresholdFader (-24.0f);
    scaleLeft.updateThresholdFader (-12.0f);
    scaleRight.updateThresholdFader (-36.0f);

    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (orvane::test::writePng (image, "meter-views.png"));

    // The marker of the column is drawn in its colour at its place.
    const auto markerY = (int) std::ceil (column.thresholdMarkerY + 2.0f); // the row it covers whole
    EXPECT_EQ (image.getPixelAt (20 + 4, 20 + markerY).getARGB(), 0xffff8c3au);
    // The held peak stands above the bar: grey at the peak, empty sheet just above it.
    const auto peakY = (int) std::ceil (column.bottom - column.peakLeft * (column.bottom - column.top));
    EXPECT_EQ (image.getPixelAt (20 + 4, 20 + peakY).getARGB(), 0xff808080u);
}
