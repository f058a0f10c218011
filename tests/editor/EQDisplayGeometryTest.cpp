/*
 * Checks the EQ display's layout and drawing through a DisplayFixture: frequency and gain
 * mappings, plot and grid positions, handle placement, axis labels for each gain range, colour
 * ids, hit testing, and pixel probes of a rendered snapshot. Tests set parameters with set and
 * useBand, call tick where drawing depends on them, then read the display's members or its pixels
 * directly. The pixel tests share snapshot, the two colour predicates and countPixels.
 */
#include "DisplayFixture.h"

namespace orvane::test
{
namespace
{
using GeometryTest = DisplayFixture;

TEST_F (GeometryTest, AxesPlotAndTimerRegionAtFullSize)
{
    auto& d = *display;
    // The expected x values fit a log scale over 1201 pixels from 15 Hz to 35 kHz: 1000 Hz gives
    // 1201 × log(1000/15)/log(35000/15) ≈ 650.39, and 20 Hz and 20 kHz fall on the plot's left and
    // right edges.
    EXPECT_NEAR (d.frequencyToX (20.0), 44.55f, 0.01f);
    EXPECT_NEAR (d.frequencyToX (1000.0), 650.39f, 0.01f);
    EXPECT_NEAR (d.frequencyToX (20000.0), 1114.33f, 0.01f);
    EXPECT_NEAR (d.leftEdgeX, 44.55f, 0.01f);
    EXPECT_NEAR (d.rightEdgeX, 1114.33f, 0.01f);

    EXPECT_NEAR (d.plotArea.getX(), 44.55f, 0.01f);
    EXPECT_FLOAT_EQ (d.plotArea.getY(), 70.0f);
    // The width is the span between the two edges: 1114.33 − 44.55 = 1078.78.
    EXPECT_NEAR (d.plotArea.getWidth(), 1078.78f, 0.01f);
    EXPECT_FLOAT_EQ (d.plotArea.getHeight(), 552.0f);
    EXPECT_EQ (d.gainRangeBox.getBounds(), juce::Rectangle<int> (1114, 0, 67, 30));
    EXPECT_EQ (d.numResponsePoints, 601);
    EXPECT_EQ (d.getResponses().getNumPoints(), 601);

    // Gain maps linearly over the default ±18 dB: y = 70 + (18 − g)/36 × 552, so 0 dB lands at 70
    // + 276 = 346 and −18 dB at 622.
    EXPECT_FLOAT_EQ (d.gainToY (18.0f), 70.0f);
    EXPECT_FLOAT_EQ (d.gainToY (0.0f), 346.0f);
    EXPECT_FLOAT_EQ (d.gainToY (-18.0f), 622.0f);
    EXPECT_EQ (d.getPlotRegion(), juce::Rectangle<int> (0, 61, 1123, 570));

    EXPECT_NEAR (d.gridX[0], 44.55f, 0.01f);
    EXPECT_NEAR (d.gridX[17], 650.39f, 0.01f);
}

TEST_F (GeometryTest, DefaultHandlesSitAtTheirParameters)
{
    // Band 0's default handle centres at 0.15 of the 1201-pixel width, on the 0 dB line.
    EXPECT_NEAR (handleCentre (0).x, 180.15f, 0.01f);
    EXPECT_NEAR (handleCentre (0).y, 346.0f, 0.01f);
    EXPECT_NEAR (handleCentre (14).x, 1114.53f, 0.02f);
    EXPECT_NEAR (handleCentre (15).x, 1114.53f, 0.02f);
    for (auto* entry : display->bands)
        EXPECT_EQ (entry->handle.getWidth(), 18.0f);
    EXPECT_EQ (display->bands.size(), 16);
}

// One gain range choice: item is the value set on the range parameter, range the ± dB span, rows
// the grid rows on each side of 0, step the dB per row, and the expected top and bottom labels.
struct GainRangeRow
{
    int item, range, rows, step;
    const char* top;
    const char* bottom;
};

TEST_F (GeometryTest, GainRangesRelabelTheAxisAndMoveEveryHandle)
{
    const GainRangeRow rows[] = {
        { 1, 3, 3, 1, "+3", "-3" },    { 2, 6, 3, 2, "+6", "-6" },    { 3, 12, 4, 3, "+12", "-12" },
        { 4, 18, 6, 3, "+18", "-18" }, { 5, 24, 8, 3, "+24", "-24" }, { 6, 36, 6, 6, "+36", "-36" },
    };

    // Band gains are stored normalised: 0.75 gives +0.5 × range and 0.1 gives −0.8 × range, so at
    // ±36 band 0 reads +18 dB; the handles must move as the range changes though the stored values
    // do not.
    useBand (0, 0.3f, 0.75f);
    useBand (1, 0.5f, 0.1f);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.range);
        set (engine().gainRangeParameterID, (float) row.item);
        auto& d = *display;
        EXPECT_EQ (d.gridRows, row.rows);
        EXPECT_EQ (d.dbStep, row.step);
        // Labels run top to bottom, 2 × rows + 1 of them with 0 in the middle; for ±12 that is
        // +12, +9, …, 0, −3, …, −12.
        ASSERT_EQ (d.dbLabels.size(), 2 * row.rows + 1);
        EXPECT_EQ (d.dbLabels[0], row.top);
        EXPECT_EQ (d.dbLabels[row.rows], "0");
        EXPECT_EQ (d.dbLabels[row.rows + 1], juce::String (-row.step));
        EXPECT_EQ (d.dbLabels[2 * row.rows], row.bottom);
        EXPECT_EQ (d.gainRangeBox.getSelectedId(), row.item);

        for (int b : { 0, 1 })
        {
            const float gain = engine().bandGain[(size_t) b].load();
            EXPECT_NEAR (gain, (b == 0 ? 0.5f : -0.8f) * (float) row.range, 1e-4f);
            // The handle's top is gainToY truncated to an integer, less half the 18-pixel handle.
            EXPECT_EQ (d.bands[b]->handle.getY(), (float) (int) (d.gainToY (gain) - 9.0f));
        }
    }
}

TEST_F (GeometryTest, ColourIdsReachTheirMembersAndTheBands)
{
    auto& d = *display;
    const juce::Colour first (0xff3060d0);
    d.setColour (EQDisplay::backgroundColourId, juce::Colour (0xff101010));
    d.setColour (EQDisplay::lineColourId, juce::Colour (0xff202020));
    d.setColour (EQDisplay::gridColourId, juce::Colour (0xff303030));
    d.setColour (EQDisplay::firstBandColourId, first);
    d.setColour (EQDisplay::textColourId, juce::Colour (0xff505050));
    d.setColour (EQDisplay::analyserColourId, juce::Colour (0xff808080));

    EXPECT_EQ (d.backgroundColour, juce::Colour (0xff101010));
    EXPECT_EQ (d.lineColour, juce::Colour (0xff202020));
    EXPECT_EQ (d.gridColour, juce::Colour (0xff303030));
    EXPECT_EQ (d.firstBandColour, first);
    EXPECT_EQ (d.textColour, juce::Colour (0xff505050));
    EXPECT_EQ (d.analyserColour, juce::Colour (0xff808080));

    // Each band's colour is the previous one turned by 0.23 of the hue circle, starting from the
    // first band colour.
    auto c = first;
    for (auto* entry : d.bands)
    {
        EXPECT_EQ (entry->colour, c);
        EXPECT_EQ (entry->panel.bandColour, c);
        EXPECT_EQ (entry->panel.backgroundColour, juce::Colour (0xff101010));
        c = c.withRotatedHue (0.23f);
    }

    // The fades are rebuilt from the new background: never empty, never the old colour.
    ASSERT_EQ (d.topFade.getNumColours(), 2);
    EXPECT_EQ (d.topFade.getColour (0), juce::Colour (0xff101010));
    EXPECT_EQ (d.rightFade.getColour (1), juce::Colour (0xff101010));
}

TEST_F (GeometryTest, HitTestEdgesUnusedBandsAndOverlap)
{
    useBand (0, 0.15f, 0.5f);
    const auto h = display->bands[0]->handle;
    // The hit area is half-open: the top and left edges hit, while the right and bottom edges and
    // the pixel just above miss.
    EXPECT_EQ (display->hitTestBand (h.getTopLeft()), 0);
    EXPECT_EQ (display->hitTestBand ({ h.getX(), h.getCentreY() }), 0);
    EXPECT_EQ (display->hitTestBand ({ h.getRight(), h.getCentreY() }), -1);
    EXPECT_EQ (display->hitTestBand ({ h.getCentreX(), h.getBottom() }), -1);
    EXPECT_EQ (display->hitTestBand ({ h.getCentreX(), h.getY() - 0.01f }), -1);

    // Band 1 is not in use: its handle is not there for the mouse.
    EXPECT_EQ (display->hitTestBand (handleCentre (1)), -1);

    useBand (5, 0.5f, 0.5f);
    useBand (3, 0.5f, 0.5f);
    // Bands 5 and 3 share one spot; the hit test returns the lower index.
    EXPECT_EQ (display->hitTestBand (handleCentre (5)), 3);

    // Hovering through the peer: the lower band is the hovered one.
    move (handleCentre (5));
    EXPECT_EQ (display->hoveredBand, 3);
    EXPECT_EQ (display->selectedBand, 3);
    EXPECT_TRUE (display->bands[3]->panel.isVisible());
    move ({ 600.0f, 600.0f });
    EXPECT_EQ (display->hoveredBand, -1);
}

//==============================================================================
// Pixel probes of the drawn display.

juce::Image snapshot (EQDisplay& d)
{
    // Clipped and at scale 1, so image pixels match the component's own coordinates.
    return d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
}

// The summed curve's green, also where the top fade half covers it with the red background.
bool isLineColour (juce::Colour c) { return c.getGreen() > c.getRed() + 10; }
// A light grey: red above 100 and each channel within 25 of the next.
bool isGreyText (juce::Colour c)
{
    return c.getRed() > 100 && std::abs (c.getRed() - c.getGreen()) < 25 && std::abs (c.getGreen() - c.getBlue()) < 25;
}

// Counts the pixels in area for which test holds, scanning row by row.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, bool (*test) (juce::Colour))
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

TEST_F (GeometryTest, ResponseAboveTheRangeIsDrawnAtItsTop)
{
    set (engine().gainRangeParameterID, 3.0f); // ±12: two +12 dB peaks sum to +24
    useBand (0, 0.5f, 1.0f);
    useBand (1, 0.5f, 1.0f);
    tick();

    const auto image = snapshot (*display);
    // Beside the handles, where the two peaks still sum to more than the range.
    const int x = ((int) display->frequencyToX (engine().getBandSettings (0).frequency.load()) + 30) & ~1;
    int top = -1;
    // Scans down for the first pixel in the curve's colour. At ±12 the range's top is gainToY(12)
    // = 70, so 68 to 70 allows for the line's width above it.
    for (int y = 0; y < 300 && top < 0; ++y)
        if (isLineColour (image.getPixelAt (x, y)))
            top = y;
    EXPECT_GE (top, 68);
    EXPECT_LE (top, 70);
}

TEST_F (GeometryTest, NoZeroLabelAndTheHintOnlyWithoutBands)
{
    auto image = snapshot (*display);
    const auto labelBox = [&] (int r)
    {
        // The rows of the digits, above the summed curve's 0 dB line.
        return juce::Rectangle<int> (1202 - 88, (int) (70.0f - 13.0f + (float) r * 552.0f / 12.0f) + 5, 60, 7);
    };
    EXPECT_GT (countPixels (image, labelBox (5), isLineColour), 5);   // "+3"
    EXPECT_EQ (countPixels (image, labelBox (6), isLineColour), 0);   // no "0"
    EXPECT_GT (countPixels (image, labelBox (7), isLineColour), 5);   // "-3"

    // Grey text must fill this area while no band is in use and vanish once one is.
    const juce::Rectangle<int> hintArea (480, 318, 240, 26);
    EXPECT_GT (countPixels (image, hintArea, isGreyText), 50);

    useBand (0, 0.05f, 0.5f);
    tick();
    image = snapshot (*display);
    EXPECT_EQ (countPixels (image, hintArea, isGreyText), 0);
}
TEST_F (GeometryTest, LabelsKeepTheirColourWhateverWasDrawnBefore)
{
    // A disabled band leaves a half-opaque colour behind it in the context; labels stay solid.
    useBand (0, 0.5f, 0.7f);
    set (ids (0).enabledID, 0.0f);
    tick();
    const auto image = snapshot (*display);
    int best = 0;
    // Keeps the largest green-minus-red of any pixel around the +3 label on the right.
    for (int y = 290; y < 305; ++y)
        for (int x = 1140; x < 1175; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = juce::jmax (best, (int) c.getGreen() - (int) c.getRed());
        }
    const auto label = display->lineColour.darker (0.1f);
    // The label must come within 25 of the solid label colour's green minus red; a label drawn at
    // half opacity would fall short.
    EXPECT_GE (best, (int) label.getGreen() - (int) label.getRed() - 25);
}
} // namespace
} // namespace orvane::test
