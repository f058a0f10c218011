/*
 * Drives the EQ display with simulated mouse and knob input through DisplayFixture and checks the
 * parameters, engine values and handle positions that follow. Double clicks create a band in the
 * first free slot, drags move it, the wheel turns its Q and deleteBand resets it. Other tests
 * write parameters from a separate thread, as a host does, and pump the message loop before
 * checking that the display followed. KnobTest turns a panel's knobs and checks that the handle
 * moves before the parameters catch up.
 */
#include "DisplayFixture.h"

#include <set>
#include <thread>

namespace orvane::test
{
namespace
{
using MouseTest = DisplayFixture;

TEST_F (MouseTest, DoubleClickCreatesAPeakAtTheClick)
{
    // Bands 0 and 1 in use leave band 2 as the first free slot for the double click.
    useBand (0, 0.2f, 0.5f);
    useBand (1, 0.3f, 0.5f);

    doubleClick ({ 500.0f, 200.0f });

    auto& e = engine();
    ASSERT_TRUE (e.bandInUse[2].load());
    EXPECT_TRUE (e.bandEnabled[2].load());
    EXPECT_EQ (e.getBandSettings (2).type.load(), EQBandFilter::peak);
    // x 500 is 500/1201 ≈ 0.4163 of the width, which on the log scale from 15 Hz to 35 kHz gives
    // 15 × 2333.3^0.4163 ≈ 378.66 Hz.
    EXPECT_NEAR (e.getBandSettings (2).frequency.load(), 378.66, 0.01);
    // y 200 gives 18 − 36 × (200 − 70)/552 ≈ 9.52 dB.
    EXPECT_NEAR (e.bandGain[2].load(), 9.52f, 0.01f);
    EXPECT_NEAR (e.getBandSettings (2).q.load(), 1.0, 1e-6);
    EXPECT_EQ (e.bandThreshold[2].load(), 0.0f);
    EXPECT_EQ (param (ids (2).typeID).getDenormalisedValue(), 3.0f);
    EXPECT_EQ (param (ids (2).inUseID).getValue(), 1.0f);
    EXPECT_EQ (display->selectedBand, 2);
    EXPECT_TRUE (display->bands[2]->panel.isVisible());
    // The 18-pixel handle is centred on the click: 500 − 9 = 491.
    EXPECT_EQ (display->bands[2]->handle, juce::Rectangle<float> (491.0f, 191.0f, 18.0f, 18.0f));
    EXPECT_FALSE (e.bandInUse[3].load());

    // A click on the new handle selects it; a single click on empty space hides the panel.
    click ({ 500.0f, 200.0f });
    EXPECT_EQ (display->selectedBand, 2);
    click ({ 800.0f, 500.0f });
    EXPECT_EQ (display->selectedBand, -1);
    EXPECT_FALSE (display->bands[2]->panel.isVisible());
    EXPECT_FALSE (e.bandInUse[3].load());
}

TEST_F (MouseTest, DoubleClickWithEveryBandInUseDoesNothing)
{
    for (int b = 0; b < 16; ++b)
        set (ids (b).inUseID, 1.0f);
    // Every slot is taken, so the state's XML must come back unchanged after the double click.
    const auto xml = state().createXml (true)->toString();

    doubleClick ({ 500.0f, 200.0f });
    EXPECT_EQ (state().createXml (true)->toString(), xml);
    EXPECT_EQ (display->selectedBand, -1);
}

TEST_F (MouseTest, ARecreatedBandRunsAtTheGainItShows)
{
    // Deleted at +9.52 dB and created again at the same height: the gain parameter does not
    // change, and the engine must still take it.
    doubleClick ({ 500.0f, 200.0f });
    ASSERT_NEAR (engine().bandGain[0].load(), 9.52f, 0.01f);
    // After the delete the engine's gain reads 0; the second double click at the same point then
    // writes the same gain value again.
    display->deleteBand (0);
    pumpAndSettle (state());
    EXPECT_EQ (engine().bandGain[0].load(), 0.0f);

    doubleClick ({ 500.0f, 200.0f });
    EXPECT_TRUE (engine().bandInUse[0].load());
    EXPECT_NEAR (engine().bandGain[0].load(), 9.52f, 0.01f);
}

TEST_F (MouseTest, DragMovesAPeakBothWaysAndACutOnlyAcross)
{
    doubleClick ({ 500.0f, 200.0f });
    const auto before = handleCentre (0);
    drag (before, before + juce::Point<float> (100.0f, 80.0f));

    EXPECT_NEAR (handleCentre (0).x, before.x + 100.0f, 1.0f);
    EXPECT_NEAR (handleCentre (0).y, before.y + 80.0f, 1.0f);
    // The frequency parameter's denormalised value is the handle's x over the 1201-pixel width.
    const double expectedValue = (double) (before.x + 100.0f) / 1201.0;
    EXPECT_NEAR (param (ids (0).frequencyID).getDenormalisedValue(), expectedValue, 1e-3);
    // Gain falls as y grows over the ±18 dB plot: 18 − 36 × (y − 70)/552.
    EXPECT_NEAR (engine().bandGain[0].load(), 18.0f - 36.0f * (before.y + 80.0f - 70.0f) / 552.0f, 0.1f);

    set (ids (0).typeID, 1.0f); // Low Cut
    // A Low Cut's handle sits on the 0 dB line at y 346, whatever its gain.
    EXPECT_FLOAT_EQ (handleCentre (0).y, 346.0f);
    const auto cut = handleCentre (0);
    drag (cut, cut + juce::Point<float> (-150.0f, -120.0f));
    EXPECT_NEAR (handleCentre (0).x, cut.x - 150.0f, 1.0f);
    EXPECT_FLOAT_EQ (handleCentre (0).y, 346.0f);
    // The vertical part of the drag writes no gain to a cut.
    EXPECT_EQ (engine().bandGain[0].load(), 0.0f);
}

TEST_F (MouseTest, WheelTurnsAPeaksQButNotACuts)
{
    doubleClick ({ 500.0f, 200.0f });
    const double q = engine().getBandSettings (0).q.load();
    // Half a wheel step over the handle must move a peak's Q by more than 0.05.
    wheel (handleCentre (0), 0.5f);
    EXPECT_GT (std::abs (engine().getBandSettings (0).q.load() - q), 0.05);

    set (ids (0).typeID, 2.0f); // High Cut
    const double cutQ = engine().getBandSettings (0).q.load();
    wheel (handleCentre (0), 0.5f);
    EXPECT_EQ (engine().getBandSettings (0).q.load(), cutQ);

    // Over no handle nothing turns.
    set (ids (0).typeID, 3.0f);
    const double peakQ = engine().getBandSettings (0).q.load();
    wheel ({ 900.0f, 500.0f }, 0.5f);
    EXPECT_EQ (engine().getBandSettings (0).q.load(), peakQ);
}

struct PanelRow
{
    // The handle's top-left, the band's gain in dB, and the panel's expected top-left; every row
    // expects a 380 by 160 panel.
    float hx, hy, gainDb;
    int x, y;
};

TEST_F (MouseTest, PanelSitsBesideItsHandle)
{
    // The rows show the placement. x centres the 380-pixel panel on the handle's centre (500 + 9 −
    // 190 = 319), clamped to 0 on the left and to 762 on the right. y puts it 15 pixels below the
    // 18-pixel handle at 0 dB (300 + 18 + 15 = 333), or 15 above it for a positive gain (300 − 160
    // − 15 = 125), unless that side lacks room, as at y 600 and y 150.
    const PanelRow rows[] = {
        { 500, 300, 0, 319, 333 }, { 500, 300, 6, 319, 125 }, { 500, 600, 0, 319, 425 },
        { 500, 150, 3, 319, 183 }, { 10, 300, 0, 0, 333 },    { 1100, 300, 0, 762, 333 },
    };

    set (ids (0).inUseID, 1.0f);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.hx) + ", " + juce::String (row.hy) + "; " + juce::String (row.gainDb));
        // Gain is normalised over ±18 dB as (g + 18)/36, so 6 dB sets 0.667.
        set (ids (0).gainID, (row.gainDb + 18.0f) / 36.0f);
        ASSERT_NEAR (engine().bandGain[0].load(), row.gainDb, 1e-4f);
        // The handle rectangle is written directly, bypassing the parameters, so only
        // placeBandPanel decides where the panel goes.
        display->bands[0]->handle = { row.hx, row.hy, 18.0f, 18.0f };
        display->placeBandPanel (0);
        EXPECT_EQ (display->bands[0]->panel.getBounds(), juce::Rectangle<int> (row.x, row.y, 380, 160));
    }
}

TEST_F (MouseTest, DeletingABandReturnsItToAFreshPeak)
{
    doubleClick ({ 500.0f, 200.0f });
    // A High Cut with a non-default steepness and expand on, so the reset has something to undo.
    set (ids (0).typeID, 2.0f);
    set (ids (0).steepnessID, 6.0f);
    set (ids (0).expandID, 1.0f);

    // Records which parameter indices the host was told about during the delete.
    struct HostTold : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> indices;
    } host;
    processor->addListener (&host);

    display->deleteBand (0);
    pumpAndSettle (state());
    processor->removeListener (&host);

    EXPECT_EQ (param (ids (0).typeID).getDenormalisedValue(), 3.0f);
    EXPECT_EQ (param (ids (0).steepnessID).getDenormalisedValue(), 2.0f);
    EXPECT_EQ (param (ids (0).expandID).getValue(), 0.0f);
    EXPECT_EQ (param (ids (0).inUseID).getValue(), 0.0f);
    EXPECT_EQ (param (ids (0).enabledID).getValue(), 1.0f);
    EXPECT_FALSE (engine().bandInUse[0].load());
    EXPECT_FALSE (engine().bandExpand[0].load());
    EXPECT_EQ (engine().getBandSettings (0).type.load(), EQBandFilter::peak);
    EXPECT_FALSE (display->bands[0]->panel.isVisible());
    EXPECT_EQ (host.indices.count (param (ids (0).inUseID).getParameterIndex()), 1u);
    EXPECT_EQ (host.indices.count (param (ids (0).typeID).getParameterIndex()), 1u);
}

TEST_F (MouseTest, HandlesFollowHostAutomationAndStateLoads)
{
    doubleClick ({ 500.0f, 200.0f });
    doubleClick ({ 700.0f, 400.0f });
    doubleClick ({ 300.0f, 300.0f });
    auto& frequency = param (ids (2).frequencyID);
    auto& gain = param (ids (2).gainID);

    // The host thread sets band 2 to 0.7 of the frequency range and its gain to 0.25, which is
    // 0.25 × 36 − 18 = −9 dB.
    std::thread host ([&]
    {
        frequency.setValue (frequency.convertTo0to1 (0.7f));
        gain.setValue (0.25f);
    });
    host.join();
    pumpAndSettle (state());
    tick();

    EXPECT_NEAR (handleCentre (2).x, 0.7f * 1201.0f, 0.01f);
    EXPECT_NEAR (handleCentre (2).y, display->gainToY (-9.0f), 0.01f);
    const float* curve = display->getResponses().getBandResponse (2);
    // The 601 response points span the same width, so point 0.7 × 600 = 420 is the band's centre
    // frequency.
    const int peakPoint = (int) (0.7f * 600.0f);
    EXPECT_NEAR (curve[peakPoint], -9.0f, 0.1f);

    std::thread ([&] { param (ids (2).typeID).setValue (param (ids (2).typeID).convertTo0to1 (1.0f)); }).join();
    pumpAndSettle (state());
    EXPECT_FLOAT_EQ (handleCentre (2).y, 346.0f);

    std::thread ([&] { param (ids (2).enabledID).setValue (0.0f); }).join();
    pumpAndSettle (state());
    tick();
    // The snapshot forces a paint with the band disabled.
    display->createComponentSnapshot (display->getLocalBounds());
    EXPECT_FALSE (display->bands[2]->enabled);

    // A state saved now and loaded on a host thread after the bands moved: every handle returns.
    juce::MemoryBlock saved;
    // Saved before band 0 is dragged and band 1's gain changed; loading it on another thread must
    // put bands 0 to 2 back.
    processor->getStateInformation (saved);
    std::array<juce::Point<float>, 16> expected;
    for (int b = 0; b < 16; ++b)
        expected[(size_t) b] = handleCentre (b);

    drag (handleCentre (0), handleCentre (0) + juce::Point<float> (120.0f, 60.0f));
    set (ids (1).gainID, 0.9f);
    std::thread ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); }).join();
    pumpAndSettle (state());

    for (int b = 0; b < 3; ++b)
    {
        EXPECT_NEAR (handleCentre (b).x, expected[(size_t) b].x, 0.05f) << b;
        EXPECT_NEAR (handleCentre (b).y, expected[(size_t) b].y, 0.05f) << b;
    }
}

TEST_F (MouseTest, ClosingAndReopeningWhileAutomationRuns)
{
    // The host thread keeps writing random gains, frequencies and in-use flags for bands 0 to 3,
    // seeded with 7, until running turns false.
    std::atomic<bool> running { true };
    std::thread host ([&]
    {
        juce::Random r (7);
        while (running)
            for (int b = 0; b < 4; ++b)
            {
                param (ids (b).gainID).setValue (r.nextFloat());
                param (ids (b).frequencyID).setValue (r.nextFloat());
                param (ids (b).inUseID).setValue (1.0f);
            }
    });

    // The display's updates run between openings, as on a message thread that never waits.
    for (int k = 0; k < 10; ++k)
    {
        // Two poller intervals run each time before the display is closed, its messages drained
        // and a new one opened.
        pumpTimerTicks (ParameterUpdatePoller::intervalMs, 2, "the parameter poller");
        closeDisplay();
        drainMessages();
        openDisplay();
    }

    running = false;
    host.join();
    pumpAndSettle (state());
    tick();
    // Once the thread stops and everything settles, each handle must sit at its band's current
    // engine gain.
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR (handleCentre (b).y, display->gainToY (engine().bandGain[(size_t) b].load()), 0.01f);
}
} // namespace
} // namespace orvane::test

namespace orvane::test
{
namespace
{
using KnobTest = DisplayFixture;

TEST_F (KnobTest, TurningTheBandsKnobsMovesItsHandleAtOnce)
{
    doubleClick ({ 500.0f, 200.0f });
    auto& panel = display->bands[0]->panel;

    // A synchronous knob change must move the handle before any message is pumped: 0.25 is −9 dB,
    // and gainToY(−9) = 70 + 0.75 × 552 = 484, less 9 for the handle's top.
    panel.gainKnob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (display->bands[0]->handle.getY(), (float) (int) (0.75f * 552.0f + 70.0f) - 9.0f);
    panel.frequencyKnob.setValue (0.6, juce::sendNotificationSync);
    EXPECT_NEAR (handleCentre (0).x, 0.6f * 1201.0f, 0.01f);

    // Once pumped, the parameters and the engine catch up with what the knobs set.
    pumpAndSettle (state());
    EXPECT_NEAR (engine().bandGain[0].load(), -9.0f, 1e-4f);
    EXPECT_NEAR (param (ids (0).frequencyID).getDenormalisedValue(), 0.6f, 1e-6f);
    EXPECT_NEAR (handleCentre (0).y, display->gainToY (-9.0f), 0.5f);
}
} // namespace
} // namespace orvane::test
