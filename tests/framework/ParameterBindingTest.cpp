/*
 * Tests how parameters bind to knobs, sliders, combo boxes and a toggle button on a BindingBench:
 * what a bound control takes from its parameter, and which begin ('B'), value ('V') and end ('E')
 * events the host hears for drags, wheel steps, clicks and choices. Values set from a host thread
 * run their callbacks on that thread and reach the controls only when the pending update runs in
 * settle. Several cases race a user action against a pending host value and expect the action
 * dropped with every gesture still balanced. The last tests cover detaching every control, range
 * changes, a bare parameter's requested update and the fallback an unknown ID binds to.
 */
#include "ScopedAssertionCounter.h"
#include "BindingBench.h"
#include "ImageToggleButton.h"
#include "Knob.h"
#include "RynComboBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace parameter_binding_test
{
using namespace orvane;
using namespace orvane::test;

namespace
{
// IDs must match exactly; one that differs in case binds the fallback, as the last test shows.
const juce::String qID ("EQ-Bandwidth1");
const juce::String typeID ("EQ-filterType1");
const juce::String steepnessID ("EQ-filterSteep1");
const juce::String gainRangeID ("EQ-gainRange");
const juce::String bypassID ("bypass");

// The middle of a 40 x 40 control as each is placed.
const juce::Point<float> knobCentre (20.0f, 20.0f);
// Six pixels up per step; the drag tests scale it by the step count for one value per step.
const juce::Point<float> dragUp (0.0f, -6.0f);

/** The host's parameter thread setting a value, as automation does. */
void setFromHostThread (RynAudioParameter& p, float normalised)
{
    // Joined before returning, so the value is set and its callbacks have run on that thread when
    // the caller goes on; controls change only in a later settle.
    std::thread host ([&] { p.setValue (normalised); });
    host.join();
}

/** A parameter listener attached for the life of a test body. */
struct ListenedParameter
{
    // Clearing after adding starts the counts at zero for the test body.
    ListenedParameter (RynAudioParameter& p) : parameter (p)
    {
        parameter.addListener (&log);
        log.clear();
    }
    // The destructor body runs while log still exists, so the parameter never holds a listener
    // that is gone.
    ~ListenedParameter() { parameter.removeListener (&log); }

    RynAudioParameter& parameter;
    ParameterLog log;
};

//==============================================================================
// Knobs

class KnobBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bench.place (knob, { 0, 0, 40, 40 });
        bench.state.attachSlider (qID, &knob);
        bench.settle();
        // Cleared after settle so each test hears only its own events.
        bench.host.clear();
    }

    BindingBench bench;
    Knob knob;
    // Members initialise in declaration order, so bench exists before these two look up the
    // parameter.
    RynAudioParameter& q = bench.parameter (qID);
    const int index = bench.indexOf (qID);
};

TEST_F (KnobBinding, TakesTheParametersNameRangeSkewAndValue)
{
    // The knob takes the parameter's display name, not its ID.
    EXPECT_EQ (knob.getName(), "EQ Q1");
    EXPECT_EQ (knob.getComponentID(), "EQ Q1");
    // The range is held as float, so the minimum is 0.2f widened, not 0.2.
    EXPECT_DOUBLE_EQ (knob.getMinimum(), (double) 0.2f);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 20.0);
    EXPECT_DOUBLE_EQ (knob.getInterval(), (double) 0.001f);
    EXPECT_DOUBLE_EQ (knob.getSkewFactor(), 0.5);
    EXPECT_NEAR (knob.getValue(), 1.0, 0.001);
    EXPECT_FALSE (knob.isDoubleClickReturnEnabled()); // the processor switched band resets off
    EXPECT_FALSE (q.valuePopup);
    EXPECT_EQ (q.getSlider(), &knob);
}

TEST_F (KnobBinding, EachDragIsOneGestureWithAValuePerStep)
{
    ListenedParameter listened (q);

    for (int steps : { 1, 4, 10 })
    {
        SCOPED_TRACE (steps);
        bench.host.clear();
        listened.log.clear();

        bench.mouse.drag (knob, knobCentre, knobCentre + dragUp * (float) steps, steps);

        // For n steps: one begin, n values, one end, e.g. "BVVVVE" for four.
        EXPECT_EQ (bench.host.kinds (index), "B" + std::string ((size_t) steps, 'V') + "E");
        EXPECT_EQ (bench.host.kinds(), bench.host.kinds (index)); // no other parameter hears anything
        EXPECT_FLOAT_EQ (bench.host.lastValue (index), q.getValue());
        EXPECT_FLOAT_EQ (q.getValue(), q.convertTo0to1 ((float) knob.getValue()));
        EXPECT_EQ (listened.log.started, 1);
        // One value from the control per drag step.
        EXPECT_EQ (listened.log.fromControl, steps);
        EXPECT_EQ (listened.log.ended, 1);
        EXPECT_EQ (listened.log.valueChanged, 0); // not before the update runs

        // The pending update reports the change to listeners once for the whole drag and sends the
        // host nothing more.
        bench.settle();
        EXPECT_EQ (listened.log.valueChanged, 1);
        EXPECT_EQ (bench.host.kinds (index), "B" + std::string ((size_t) steps, 'V') + "E");
    }
}

TEST_F (KnobBinding, EachWheelStepIsOneGesture)
{
    bench.mouse.wheel (knob, knobCentre, 0.2f);
    bench.mouse.wheel (knob, knobCentre, 0.2f);
    // Two wheel steps make two whole gestures of one value each.
    EXPECT_EQ (bench.host.kinds (index), "BVEBVE");
    EXPECT_FLOAT_EQ (q.getValue(), q.convertTo0to1 ((float) knob.getValue()));
}

TEST_F (KnobBinding, NoGestureSwitchLeavesOutTheGestureButNotTheValues)
{
    // noGesture keeps the values but leaves out begin and end.
    q.noGesture = true;
    bench.mouse.drag (knob, knobCentre, knobCentre + dragUp * 3.0f, 3);
    EXPECT_EQ (bench.host.kinds (index), "VVV");

    // Switched on or off in the middle of a drag, the gesture still closes exactly when it opened.
    bench.host.clear();
    bench.mouse.press (knob, knobCentre);
    bench.mouse.dragTo (knob, knobCentre + dragUp);
    q.noGesture = false;
    bench.mouse.release (knob, knobCentre + dragUp);
    // The press opened no gesture, so the release sends no end either.
    EXPECT_EQ (bench.host.kinds (index), "V");

    bench.host.clear();
    bench.mouse.press (knob, knobCentre);
    bench.mouse.dragTo (knob, knobCentre + dragUp);
    q.noGesture = true;
    bench.mouse.release (knob, knobCentre + dragUp);
    q.noGesture = false;
    // The press opened a gesture, so the release closes it although noGesture was on by then.
    EXPECT_EQ (bench.host.kinds (index), "BVE");
}

TEST_F (KnobBinding, HostValueFromAnotherThreadReachesTheKnobWithoutEcho)
{
    ListenedParameter listened (q);
    std::thread::id callbackThread;
    // Records the thread the value callback runs on, to compare with the host's.
    q.addValueCallback ([&] (float) { callbackThread = std::this_thread::get_id(); });

    std::thread::id hostThread;
    std::thread host ([&] { hostThread = std::this_thread::get_id(); q.setValue (0.75f); });
    host.join();

    // The callback ran on the thread that set the value, not the message thread.
    EXPECT_EQ (callbackThread, hostThread);
    EXPECT_NEAR (knob.getValue(), 1.0, 0.001); // not before the update
    EXPECT_EQ (listened.log.valueChanged, 0);

    bench.settle();
    // 0.0005 is half the knob's interval of 0.001.
    EXPECT_NEAR (knob.getValue(), q.getDenormalisedValue(), 0.0005);
    EXPECT_FLOAT_EQ (q.getValue(), 0.75f);
    EXPECT_EQ (listened.log.valueChanged, 1);
    EXPECT_EQ (listened.log.fromControl, 0);
    // Nothing sent: the update set the knob without echoing the value back.
    EXPECT_EQ (bench.host.kinds(), "");
}

TEST_F (KnobBinding, KnobMovedBeforeAHostChangeReachedItIsPutBack)
{
    setFromHostThread (q, 0.75f);
    // The drag meets a pending host value: its one step is dropped, the gesture still opens and
    // closes as "BE", and settle puts the knob on the host's value.
    bench.mouse.drag (knob, knobCentre, knobCentre + dragUp * 1.0f, 1);

    EXPECT_FLOAT_EQ (q.getValue(), 0.75f);
    EXPECT_EQ (bench.host.kinds (index), "BE");

    bench.settle();
    EXPECT_NEAR (knob.getValue(), q.getDenormalisedValue(), 0.0005);
    EXPECT_FLOAT_EQ (q.getValue(), 0.75f);
}

TEST_F (KnobBinding, HostChangeMidDragKeepsTheGestureBalanced)
{
    bench.mouse.press (knob, knobCentre);
    bench.mouse.dragTo (knob, knobCentre + dragUp);
    bench.mouse.dragTo (knob, knobCentre + dragUp * 2.0f);
    setFromHostThread (q, 0.1f);
    bench.mouse.dragTo (knob, knobCentre + dragUp * 3.0f); // dropped: the host's value is pending
    bench.mouse.dragTo (knob, knobCentre + dragUp * 4.0f);
    bench.mouse.release (knob, knobCentre + dragUp * 4.0f);

    // Four steps give three values: the dropped third sends nothing while the single gesture stays
    // open throughout.
    EXPECT_EQ (bench.host.kinds (index), "BVVVE");
    EXPECT_EQ (bench.host.count ('B'), 1);
    EXPECT_EQ (bench.host.count ('E'), 1);
}

TEST_F (KnobBinding, HostChangeAtTheStartOfADragKeepsTheGestureBalanced)
{
    setFromHostThread (q, 0.1f);
    bench.mouse.drag (knob, knobCentre, knobCentre + dragUp * 3.0f, 3);
    // The pending value drops only the first of three steps.
    EXPECT_EQ (bench.host.kinds (index), "BVVE");
}

TEST_F (KnobBinding, EditorClosedMidDragEndsTheGesture)
{
    auto doomed = std::make_unique<Knob>();
    bench.place (*doomed, { 100, 0, 40, 40 });
    bench.state.attachSlider (qID, doomed.get());

    bench.mouse.press (*doomed, knobCentre);
    bench.mouse.dragTo (*doomed, knobCentre + dragUp);
    // Detaching mid-drag closes the open gesture at once, before the mouse is up.
    bench.state.detachAllControls();
    EXPECT_EQ (bench.host.kinds (index), "BVE");

    // The knob is freed with the mouse still down; the release goes to the window and nothing more
    // may reach the host.
    doomed.reset();
    bench.mouse.release (bench.window, { 120.0f, 14.0f });
    bench.settle();
    EXPECT_EQ (bench.host.kinds (index), "BVE");
}

TEST_F (KnobBinding, DoubleClickOnABandKnobChangesNothing)
{
    setFromHostThread (q, 0.6f);
    bench.settle();
    bench.host.clear();

    bench.mouse.doubleClick (knob, knobCentre);
    bench.settle();

    // No return to a default, since the band knob has double-click return off.
    EXPECT_FLOAT_EQ (q.getValue(), 0.6f);
    EXPECT_EQ (bench.host.kinds(), "BEBE"); // each press starts a drag that moves nothing
}

TEST_F (KnobBinding, PopupClicksChangeNothing)
{
    // Right click and ctrl-click are popup clicks rather than drags.
    bench.mouse.click (knob, knobCentre, PeerMouse::right);
    bench.mouse.click (knob, knobCentre, PeerMouse::left | juce::ModifierKeys::ctrlModifier);
    bench.settle();

    EXPECT_FLOAT_EQ (q.getValue(), q.getDefaultValue());
    EXPECT_EQ (bench.host.kinds(), ""); // the knob refuses the press whole: not even a gesture
}

//==============================================================================
// A slider whose parameter keeps double-click reset on: the bypass switch

TEST (SliderDoubleClickReset, DoubleClickAndAltClickReturnToTheDefault)
{
    BindingBench bench;
    juce::Slider slider;
    makeKnob (slider);
    bench.place (slider, { 0, 0, 40, 40 });
    auto& bypass = bench.parameter (bypassID);
    const auto index = bench.indexOf (bypassID);
    bench.state.attachSlider (bypassID, &slider);

    // Bypass keeps double-click return on, returning to 0.
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 0.0);

    struct Case
    {
        const char* name;
        std::function<void()> gesture;
        const char* heard;
    };
    const Case cases[] = {
        { "double click", [&] { bench.mouse.doubleClick (slider, knobCentre); }, "BEBEBEV" },
        { "alt click", [&] { bench.mouse.click (slider, knobCentre, PeerMouse::left | juce::ModifierKeys::altModifier); }, "BVE" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from 1 so the return to 0 is a change.
        setFromHostThread (bypass, 1.0f);
        bench.settle();
        ASSERT_DOUBLE_EQ (slider.getValue(), 1.0);
        bench.host.clear();

        c.gesture();
        bench.settle();

        EXPECT_FLOAT_EQ (bypass.getValue(), 0.0f);
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
        EXPECT_EQ (bench.host.kinds (index), c.heard);
    }
}

//==============================================================================
// Combo boxes

class ComboBinding : public ::testing::Test
{
protected:
    void bind (juce::ComboBox& box, const juce::String& id, int x)
    {
        bench.place (box, { x, 0, 120, 24 });
        bench.state.attachComboBox (id, &box);
    }

    BindingBench bench;
    RynComboBox typeBox { false }, steepnessBox { false }, gainRangeBox { false };
    RynAudioParameter& type = bench.parameter (typeID);
};

TEST_F (ComboBinding, BoundBoxesShowTheirItemsAndSendNothing)
{
    // Binding must add no parameter to the processor, which the count taken first checks.
    const auto before = bench.processor.getParameters().size();
    bind (typeBox, typeID, 0);
    bind (steepnessBox, steepnessID, 130);
    bind (gainRangeBox, gainRangeID, 260);
    bench.settle();

    EXPECT_EQ (bench.host.kinds(), "");
    EXPECT_EQ (typeBox.getNumItems(), 5);
    EXPECT_EQ (typeBox.getText(), "Peak");
    EXPECT_EQ (typeBox.getSelectedId(), 3);
    EXPECT_EQ (steepnessBox.getText(), "24dB");
    EXPECT_EQ (gainRangeBox.getText(), "18dB");
    EXPECT_EQ (gainRangeBox.getName(), "Gain Range");
    // Peak is item 3 on a plain range up to 24, so normalised 3 / 24 = 0.125.
    EXPECT_FLOAT_EQ (type.getValue(), 3.0f / 24.0f);
    EXPECT_EQ (bench.processor.getParameters().size(), before);
}

TEST_F (ComboBinding, FirstBandTypeItemChosenIsRealOneInOneGesture)
{
    bind (typeBox, typeID, 0);
    bench.settle();

    typeBox.setSelectedId (1); // as the popup does: the change message comes later
    bench.settle();

    // Item 1 is plain value 1, normalised 1 / 24.
    EXPECT_FLOAT_EQ (type.getDenormalisedValue(), 1.0f);
    EXPECT_FLOAT_EQ (type.getValue(), 1.0f / 24.0f);
    EXPECT_EQ (bench.host.kinds (bench.indexOf (typeID)), "BVE");
    EXPECT_FLOAT_EQ (bench.host.lastValue (bench.indexOf (typeID)), 1.0f / 24.0f);

    // The update that follows the choice sends nothing back either.
    bench.settle();
    EXPECT_EQ (bench.host.kinds(), "BVE");
}

TEST_F (ComboBinding, HostValuesReachTheBoxWithoutEchoAndStayAsSet)
{
    bind (typeBox, typeID, 0);
    bench.settle();

    struct Case
    {
        float normalised;
        int selectedId;
        const char* text;
    };
    // Plain value is normalised times 24: 4 is Low Shelf, 2.4 shows the nearest item 2, and 24, 0
    // and 6 have no item, so the box shows nothing.
    const Case cases[] = {
        { 4.0f / 24.0f, 4, "Low Shelf" },
        { 1.0f, 0, "" },                  // 24 has no item
        { 2.4f / 24.0f, 2, "High Cut" },  // between items: the box shows the nearest
        { 0.0f, 0, "" },
        { 5.0f / 24.0f, 5, "High Shelf" },
        { 6.0f / 24.0f, 0, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        setFromHostThread (type, c.normalised);
        bench.settle();

        EXPECT_EQ (typeBox.getSelectedId(), c.selectedId);
        EXPECT_EQ (typeBox.getText(), c.text);
        // The parameter keeps the host's value even where the box shows no item or the nearest
        // one.
        EXPECT_FLOAT_EQ (type.getValue(), c.normalised);
        EXPECT_EQ (bench.host.kinds(), "");
    }
}

TEST_F (ComboBinding, ChoiceAfterAHostValueIsAChoiceAgain)
{
    bind (typeBox, typeID, 0);
    bench.settle();
    setFromHostThread (type, 4.0f / 24.0f);
    bench.settle();

    typeBox.setSelectedId (3);
    bench.settle();
    EXPECT_FLOAT_EQ (type.getDenormalisedValue(), 3.0f);

    // The user choosing the item the host had set before is a choice too.
    typeBox.setSelectedId (4);
    bench.settle();
    EXPECT_FLOAT_EQ (type.getDenormalisedValue(), 4.0f);
    // Two choices, two gestures: choosing the host's earlier item 4 is heard like any other
    // choice.
    EXPECT_EQ (bench.host.kinds(), "BVEBVE");
}

TEST_F (ComboBinding, ChoiceBeforeAPendingHostValueIsDropped)
{
    bind (typeBox, typeID, 0);
    bench.settle();

    setFromHostThread (type, 4.0f / 24.0f);
    // sendNotificationSync reports the choice at once, while the host's value is still pending, so
    // it is dropped and settle shows Low Shelf.
    typeBox.setSelectedId (1, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (type.getValue(), 4.0f / 24.0f);
    bench.settle();
    EXPECT_EQ (typeBox.getText(), "Low Shelf");
    EXPECT_FLOAT_EQ (type.getValue(), 4.0f / 24.0f);
    EXPECT_EQ (bench.host.kinds(), "");
}

TEST_F (ComboBinding, PopupClicksChangeNothing)
{
    bind (typeBox, typeID, 0);
    bench.settle();

    // Right click and ctrl-click; any menu they open is dismissed before the next click.
    for (int mods : { (int) PeerMouse::right, PeerMouse::left | juce::ModifierKeys::ctrlModifier })
    {
        bench.mouse.click (typeBox, { 60.0f, 12.0f }, mods);
        bench.settle();
        juce::PopupMenu::dismissAllActiveMenus();
        bench.settle();
    }

    EXPECT_FLOAT_EQ (type.getValue(), 3.0f / 24.0f);
    EXPECT_EQ (typeBox.getSelectedId(), 3);
    EXPECT_EQ (bench.host.kinds(), "");
}

TEST (StringListBinding, SecondBoxIsFilledAndFollowsToo)
{
    BindingBench bench;
    juce::ComboBox first, second;
    bench.place (first, { 0, 0, 120, 24 });
    bench.place (second, { 130, 0, 120, 24 });
    auto& steepness = bench.parameter (steepnessID);
    bench.state.attachComboBox (steepnessID, &first);
    // The second box is bound through the parameter itself and filled with the same items.
    steepness.attachSecondComboBox (&second);
    bench.settle();

    EXPECT_EQ (second.getNumItems(), 8);
    EXPECT_EQ (second.getText(), "24dB");

    // Normalised 8 / 24 is plain 8, the last of the 8 items.
    setFromHostThread (steepness, 8.0f / 24.0f);
    bench.settle();
    EXPECT_EQ (first.getText(), "96dB");
    EXPECT_EQ (second.getText(), "96dB");

    // A choice in the second box reaches the parameter and the first box, in one gesture.
    second.setSelectedId (1);
    bench.settle();
    EXPECT_FLOAT_EQ (steepness.getDenormalisedValue(), 1.0f);
    EXPECT_EQ (first.getText(), "12dB");
    EXPECT_EQ (bench.host.kinds(), "BVE");
}

//==============================================================================
// The bypass button

TEST (ButtonBinding, BypassClicksToggleInOneGestureEachAndTheButtonFollowsTheHost)
{
    BindingBench bench;
    ImageToggleButton button;
    bench.place (button, { 0, 0, 60, 24 });
    auto& bypass = bench.parameter (bypassID);
    const auto index = bench.indexOf (bypassID);
    bench.state.attachButton (bypassID, &button);
    bench.settle();
    EXPECT_EQ (bench.host.kinds(), "");
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getName(), "Bypass");

    const juce::Point<float> centre (30.0f, 12.0f);
    bench.mouse.click (button, centre);
    // Each click toggles at once in its own gesture, and the processor's processing follows:
    // disabled while bypass is 1.
    EXPECT_FLOAT_EQ (bypass.getValue(), 1.0f);
    EXPECT_EQ (bench.host.kinds (index), "BVE");
    EXPECT_FLOAT_EQ (bench.host.lastValue (index), 1.0f);
    EXPECT_FALSE (bench.processor.isProcessingEnabled());

    bench.mouse.click (button, centre);
    EXPECT_FLOAT_EQ (bypass.getValue(), 0.0f);
    EXPECT_EQ (bench.host.kinds (index), "BVEBVE");
    EXPECT_FLOAT_EQ (bench.host.lastValue (index), 0.0f);
    EXPECT_TRUE (bench.processor.isProcessingEnabled());

    bench.settle();
    bench.host.clear();

    // Ends on 1, so the popup clicks below start with the button on.
    for (float v : { 1.0f, 0.0f, 1.0f })
    {
        setFromHostThread (bypass, v);
        bench.settle();
        EXPECT_EQ (button.getToggleState(), v != 0.0f);
        EXPECT_EQ (bypass.getCurrentValueAsText(), v != 0.0f ? "On" : "Off");
    }
    EXPECT_EQ (bench.host.kinds(), "");

    // A popup-menu click on the button changes nothing.
    for (int mods : { (int) PeerMouse::right, PeerMouse::left | juce::ModifierKeys::ctrlModifier })
        bench.mouse.click (button, centre, mods);
    bench.settle();
    // Still on from the last host value: no popup click toggled it.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (bypass.getValue(), 1.0f);
    EXPECT_EQ (bench.host.kinds(), "");
}

//==============================================================================
// Unbinding

TEST (Unbinding, DetachLeavesNoControlAndTheControlsMoveNothing)
{
    BindingBench bench;
    // On the heap so they can be freed after detaching while values still flow.
    auto knob = std::make_unique<juce::Slider>();
    auto second = std::make_unique<juce::Slider>();
    auto button = std::make_unique<juce::ToggleButton>();
    auto box = std::make_unique<juce::ComboBox>();
    auto secondBox = std::make_unique<juce::ComboBox>();
    bench.place (*knob, { 0, 0, 40, 40 });
    bench.place (*second, { 50, 0, 40, 40 });
    bench.place (*button, { 100, 0, 40, 24 });
    bench.place (*box, { 150, 0, 100, 24 });
    bench.place (*secondBox, { 260, 0, 100, 24 });

    bench.state.attachSlider (qID, knob.get());
    // Second controls are bound through the parameter, not the state, yet detachAllControls must
    // clear them too.
    bench.parameter (qID).attachSecondSlider (second.get());
    bench.state.attachButton (bypassID, button.get());
    bench.state.attachComboBox (typeID, box.get());
    bench.parameter (steepnessID).attachSecondComboBox (secondBox.get());
    bench.settle();

    bench.state.detachAllControls();
    for (auto* p : bench.state.getParameters())
        EXPECT_FALSE (p->hasBoundControls()) << p->getParameterID();

    const auto values = [&]
    {
        std::vector<float> v;
        for (auto* p : bench.state.getParameters())
            v.push_back (p->getValue());
        return v;
    };
    const auto before = values();

    // With nothing bound, using every control changes no value and the host hears nothing.
    bench.mouse.drag (*knob, knobCentre, knobCentre + dragUp * 3.0f, 3);
    bench.mouse.drag (*second, knobCentre, knobCentre + dragUp * 3.0f, 3);
    bench.mouse.click (*button, { 20.0f, 12.0f });
    box->setSelectedId (1);
    secondBox->setSelectedId (1);
    bench.settle();
    EXPECT_EQ (values(), before);
    EXPECT_EQ (bench.host.kinds(), "");

    // Controls gone, values keep flowing to nobody.
    knob.reset();
    second.reset();
    button.reset();
    box.reset();
    secondBox.reset();
    // Values set from the host thread and from this one alike have no control to reach; settle
    // runs the updates with nothing to show them.
    setFromHostThread (bench.parameter (qID), 0.3f);
    bench.parameter (typeID).setValue (2.0f / 24.0f);
    bench.parameter (bypassID).setValue (1.0f);
    bench.settle();
    EXPECT_FLOAT_EQ (bench.parameter (qID).getValue(), 0.3f);

    // A new editor binds afresh and shows the values.
    juce::Slider reopened;
    bench.place (reopened, { 0, 0, 40, 40 });
    // Attaching sets the slider from the current value at once, without settle.
    bench.state.attachSlider (qID, &reopened);
    EXPECT_NEAR (reopened.getValue(), bench.parameter (qID).getDenormalisedValue(), 0.0005);
}

//==============================================================================
// Ranges and bare parameters

TEST (SliderRange, BoundSlidersFollowARangeChange)
{
    RynAudioParameter p ("p", "P", 5.0f, 0.0f, 10.0f, 0.5f, 1.0f);
    juce::Slider first, second;
    p.attachSlider (&first);
    p.attachSecondSlider (&second);
    EXPECT_EQ (second.getName(), "P");
    EXPECT_EQ (second.getComponentID(), "");
    EXPECT_TRUE (second.isDoubleClickReturnEnabled());
    // The default of 5 becomes the double-click return value.
    EXPECT_DOUBLE_EQ (second.getDoubleClickReturnValue(), 5.0);

    // setRange pushes the range, interval and skew to both sliders; values are compared within
    // half the new interval of 1.
    p.setRange (0.0f, 100.0f, 1.0f, 0.25f);
    for (auto* s : { &first, &second })
    {
        EXPECT_DOUBLE_EQ (s->getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (s->getMaximum(), 100.0);
        EXPECT_DOUBLE_EQ (s->getInterval(), 1.0);
        EXPECT_DOUBLE_EQ (s->getSkewFactor(), 0.25);
        EXPECT_NEAR (s->getValue(), p.getDenormalisedValue(), 0.5);
    }

    // A bare parameter's update runs on request: both sliders follow a new value.
    p.setValue (0.5f);
    p.runPendingUpdate();
    EXPECT_NEAR (first.getValue(), p.getDenormalisedValue(), 0.5);
    EXPECT_NEAR (second.getValue(), p.getDenormalisedValue(), 0.5);
    // The sliders are declared after p and so destroyed before it; detaching first leaves p no
    // pointer to them.
    p.detachControls();
}

TEST (FallbackBinding, AnUnknownIDMovesTheFallbackAndTheHostHearsNothing)
{
    BindingBench bench;
    juce::Slider knob;
    makeKnob (knob);
    bench.place (knob, { 0, 0, 40, 40 });
    {
        // The miss raises an assertion, counted here instead of stopping the test.
        orvane::test::ScopedAssertionCounter assertions;
        bench.state.attachSlider ("EQ-bandwidth1", &knob); // the case differs: no such parameter
        EXPECT_EQ (assertions.count(), orvane::test::ScopedAssertionCounter::expected (1)) << "a miss is reported";
    }

    auto& fallback = bench.state.getDummyParameter();
    EXPECT_EQ (fallback.getSlider(), &knob);

    bench.mouse.drag (knob, knobCentre, knobCentre + dragUp * 3.0f, 3);
    // The drag moves the fallback, yet no event reaches the host.
    EXPECT_GT (fallback.getValue(), 0.0f);
    EXPECT_EQ (bench.host.kinds(), "");

    // Not registered, so detachAllControls leaves it bound.
    bench.state.detachAllControls();
    EXPECT_EQ (fallback.getSlider(), &knob);
    // Detached by hand because knob, declared after bench, is destroyed before the fallback that
    // holds it.
    fallback.detachControls();
}
} // namespace
} // namespace parameter_binding_test
