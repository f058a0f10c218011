/*
 * Checks which parameter gestures the EQ display opens and ends, as a host listener sees them.
 * DisplayGestures registers a HostLog with the processor for each test. The tests drive clicks,
 * double clicks and drags through the fixture, then read the log for each parameter as a string of
 * 'B' (begin), 'E' (end) and value entries. expectValuesInsideGestures checks the nesting for
 * every parameter at once, and expectOneGesture checks that one parameter heard exactly one
 * gesture. Later tests take a band out of use, load state or close the display while the mouse
 * button is still down.
 */
#include "../framework/BindingBench.h"
#include "DisplayFixture.h"

namespace orvane::test
{
namespace
{
/** Every value the host heard lies inside a gesture of its parameter, and each gesture ends. */
void expectValuesInsideGestures (const HostLog& host, int numParameters)
{
    for (int index = 0; index < numParameters; ++index)
    {
        const auto kinds = host.kinds (index);
        // Depth counts open gestures: each 'B' opens one and each 'E' closes one. Any other entry
        // must arrive with depth above zero, and depth must never go negative.
        int depth = 0;
        for (auto k : kinds)
        {
            if (k == 'B')
                ++depth;
            else if (k == 'E')
                --depth;
            else
                EXPECT_GT (depth, 0) << "a value outside a gesture: parameter " << index << " heard " << kinds;
            EXPECT_GE (depth, 0) << "an end without a begin: parameter " << index << " heard " << kinds;
        }
        EXPECT_EQ (depth, 0) << "a gesture left open: parameter " << index << " heard " << kinds;
    }
}
} // namespace

class DisplayGestures : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // Added after the base set-up has built the processor, and removed in TearDown before the
        // base tears it down.
        processor->addListener (&host);
    }

    void TearDown() override
    {
        processor->removeListener (&host);
        DisplayFixture::TearDown();
    }

    int indexOf (const juce::String& id) { return param (id).getParameterIndex(); }

    /** "B", then values, then "E": one gesture holding all the parameter heard. */
    void expectOneGesture (const juce::String& id, int minimumValues)
    {
        // The trace carries the whole log string, so a failure shows everything the parameter
        // heard.
        const auto kinds = host.kinds (indexOf (id));
        SCOPED_TRACE (id.toStdString() + " heard " + kinds);
        ASSERT_GE (kinds.size(), 2u);
        EXPECT_EQ (kinds.front(), 'B');
        EXPECT_EQ (kinds.back(), 'E');
        EXPECT_EQ (host.count ('B', indexOf (id)), 1);
        EXPECT_EQ (host.count ('E', indexOf (id)), 1);
        EXPECT_GE (host.count ('V', indexOf (id)), minimumValues);
    }

    HostLog host;
};

TEST_F (DisplayGestures, CreatingABandSendsEachValueInOneGesture)
{
    doubleClick ({ 500.0f, 200.0f });
    ASSERT_TRUE (engine().bandInUse[0].load());

    expectValuesInsideGestures (host, processor->getParameters().size());
    // The gain, frequency and in-use values all change; type, Q and threshold may already hold theirs.
    for (auto* id : { &ids (0).gainID, &ids (0).frequencyID, &ids (0).inUseID })
        expectOneGesture (*id, 1);
    // These may hear a begin and an end with no value between them, so at least zero values are
    // asked for; enabled is held to the same rule.
    for (auto* id : { &ids (0).typeID, &ids (0).qID, &ids (0).thresholdID, &ids (0).enabledID })
        expectOneGesture (*id, 0);
}

TEST_F (DisplayGestures, DeletingABandSendsEachValueInOneGesture)
{
    doubleClick ({ 500.0f, 200.0f });
    // Type, steepness, expand and enabled are moved off their fresh values, so the delete must
    // change each of them; clear drops what these sets told the host.
    set (ids (0).typeID, 4.0f);
    set (ids (0).steepnessID, 6.0f);
    set (ids (0).expandID, 1.0f);
    set (ids (0).enabledID, 0.0f);
    host.clear();

    // The X, as the user clicks it.
    auto& cross = display->bands[0]->panel.deleteButton;
    // The button's centre is converted into display coordinates, since the click is delivered to
    // the display.
    const auto at = display->getLocalPoint (&cross, cross.getLocalBounds().getCentre()).toFloat();
    click (at);
    pumpAndSettle (state());
    ASSERT_FALSE (engine().bandInUse[0].load());

    expectValuesInsideGestures (host, processor->getParameters().size());
    for (auto* id : { &ids (0).typeID, &ids (0).steepnessID, &ids (0).expandID, &ids (0).inUseID, &ids (0).enabledID })
        expectOneGesture (*id, 1);
}

TEST_F (DisplayGestures, AHandleDragHoldsEachMovedParameterInOneGesture)
{
    doubleClick ({ 500.0f, 300.0f });
    doubleClick ({ 800.0f, 300.0f });
    set (ids (1).typeID, 1.0f); // a Low Cut moves only sideways
    host.clear();

    // Twelve drag steps per handle, so each moved parameter should hear at least twelve values
    // inside a single gesture.
    drag (handleCentre (0), handleCentre (0) + juce::Point<float> (120.0f, -80.0f), 12);
    drag (handleCentre (1), handleCentre (1) + juce::Point<float> (-60.0f, 40.0f), 12);

    expectValuesInsideGestures (host, processor->getParameters().size());
    expectOneGesture (ids (0).frequencyID, 12);
    expectOneGesture (ids (0).gainID, 12);
    expectOneGesture (ids (1).frequencyID, 12);
    // Band 1 is a cut, so its gain hears nothing at all, not even an empty gesture.
    EXPECT_EQ (host.kinds (indexOf (ids (1).gainID)), "");

    // What the host heard last is where the handle now stands.
    EXPECT_EQ (host.lastValue (indexOf (ids (0).frequencyID)), param (ids (0).frequencyID).getValue());
    EXPECT_EQ (host.lastValue (indexOf (ids (0).gainID)), param (ids (0).gainID).getValue());
}

TEST_F (DisplayGestures, WhatTheUserHoldsOnABandLetsGoWhenTheBandLeavesUse)
{
    // A press held on the band while it leaves use: the rest of the press, moves and release,
    // must reach no parameter of a band that is gone.
    struct Hold
    {
        const char* what;
        juce::Component* target;
        int gesturesOpened; // by its moves before the band leaves; none: the press alone holds
    };
    auto& panel = display->bands[0]->panel;
    // The two drags open gestures with their moves; the type box press only opens its list and
    // opens none.
    const Hold holds[] = {
        { "the gain knob dragged", &panel.gainKnob, 1 },
        { "the handle dragged", display.get(), 2 }, // frequency and gain
        { "the type box's list open", &panel.typeBox, 0 },
    };

    // Every way of leaving use is tried with every hold, nine runs, each starting from a freshly
    // created band 0.
    for (auto how : { Leave::automation, Leave::hostControl, Leave::stateLoad })
        for (const auto& hold : holds)
        {
            SCOPED_TRACE (std::string (describe (how)) + ", " + hold.what);
            doubleClick ({ 500.0f, 300.0f });
            ASSERT_TRUE (engine().bandInUse[0].load());
            ASSERT_TRUE (panel.isVisible());
            host.clear();

            auto& target = *hold.target;
            const bool drags = hold.gesturesOpened > 0;
            // The handle is pressed at its centre on the display itself; the knob and the box are
            // pressed at their own centres.
            const auto from = &target == display.get() ? handleCentre (0) : PeerMouse::centreOf (target);
            mouse.startGesture();
            mouse.press (target, from);
            if (! drags)
            {
                // The type box's press opens its list as a modal component; this run waits for it
                // instead of dragging.
                ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                                        "the type box's list to open"));
            }
            for (int k = 1; drags && k <= 3; ++k)
                mouse.dragTo (target, from + juce::Point<float> (4.0f * (float) k, -6.0f * (float) k));
            pumpAndSettle (state());
            // Before the band leaves, exactly gesturesOpened gestures are still open.
            ASSERT_EQ (host.count ('B'), host.count ('E') + hold.gesturesOpened) << host.kinds();

            takeOutOfUse (0, how);
            // Values and the value count are taken before the removal is pumped, so anything
            // written during or after it shows up below.
            const auto values = parameterValues();
            const auto valuesHeard = host.count ('V');
            pumpAndSettle (state());

            EXPECT_FALSE (panel.isVisible());
            EXPECT_FALSE (panel.typeBox.isPopupActive());
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
            // Every gesture has ended, with the mouse button still down.
            for (int index = 0; index < processor->getParameters().size(); ++index)
                EXPECT_EQ (host.count ('B', index), host.count ('E', index)) << "parameter " << index << " heard " << host.kinds (index);

            // The press carries on along the same path after the band has gone; these moves and
            // the release must write nothing.
            for (int k = 4; drags && k <= 8; ++k)
                mouse.dragTo (target, from + juce::Point<float> (4.0f * (float) k, -6.0f * (float) k));
            mouse.release();
            pumpAndSettle (state());

            EXPECT_EQ (parameterValues(), values);
            EXPECT_EQ (host.count ('V'), valuesHeard) << host.kinds();
            EXPECT_EQ (host.count ('B'), host.count ('E')) << host.kinds();
            // Closes any menu left over and drains messages, so the next run starts with no popup
            // or modal component.
            juce::PopupMenu::dismissAllActiveMenus();
            drainMessages();
        }
}

TEST_F (DisplayGestures, AStateLoadThatHidesAPanelEndsAKnobDragOnIt)
{
    doubleClick ({ 500.0f, 300.0f });
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk); // band 0 stays in use through the load
    host.clear();

    auto& knob = display->bands[0]->panel.gainKnob;
    const auto from = PeerMouse::centreOf (knob);
    const auto gainIndex = indexOf (ids (0).gainID);
    mouse.startGesture();
    mouse.press (knob, from);
    mouse.dragTo (knob, from + juce::Point<float> (0.0f, -12.0f));
    pumpAndSettle (state());
    // The knob drag has opened one gain gesture before the load.
    ASSERT_EQ (host.count ('B', gainIndex), 1);

    // The load runs on another thread, as a host would call it, and is joined before the message
    // loop is pumped.
    std::thread ([&] { processor->setStateInformation (chunk.getData(), (int) chunk.getSize()); }).join();
    pumpAndSettle (state());
    ASSERT_TRUE (engine().bandInUse[0].load());
    EXPECT_FALSE (display->bands[0]->panel.isVisible());
    EXPECT_EQ (host.count ('E', gainIndex), 1) << host.kinds (gainIndex);

    // The gain as loaded; the rest of the drag, after the panel hid, must leave it there.
    const auto loaded = param (ids (0).gainID).getValue();
    mouse.dragTo (knob, from + juce::Point<float> (0.0f, -40.0f));
    mouse.release();
    pumpAndSettle (state());
    EXPECT_EQ (param (ids (0).gainID).getValue(), loaded);
    EXPECT_EQ (host.count ('B', gainIndex), host.count ('E', gainIndex)) << host.kinds (gainIndex);
}

TEST_F (DisplayGestures, ClosingMidDragEndsTheDragsGestures)
{
    doubleClick ({ 500.0f, 300.0f });
    host.clear();

    const auto from = handleCentre (0);
    mouse.startGesture();
    mouse.press (*display, from);
    for (int k = 1; k <= 4; ++k)
        mouse.dragTo (*display, from + juce::Point<float> (10.0f * (float) k, -5.0f * (float) k));
    pumpAndSettle (state());
    ASSERT_EQ (host.count ('B', indexOf (ids (0).frequencyID)), 1);

    closeDisplay();
    // Clears the modifier state the press left, so nothing after the close sees a held button.
    juce::ModifierKeys::currentModifiers = {};
    pumpAndSettle (state());

    expectValuesInsideGestures (host, processor->getParameters().size());
    // Four drag steps, so at least four values each, and closing ended both gestures.
    expectOneGesture (ids (0).frequencyID, 4);
    expectOneGesture (ids (0).gainID, 4);
}
} // namespace orvane::test
