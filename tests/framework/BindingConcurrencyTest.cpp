#include "BindingBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace orvane::test
{
namespace
{
/** Every gesture the host hears for one parameter opens once and closes once, never nested. */
bool gesturesBalanced (const std::string& kinds)
{
    bool open = false;
    for (char k : kinds)
    {
        if (k == 'B' && open)
            return false;
        if (k == 'E' && ! open)
            return false;
        if (k == 'B' || k == 'E')
            open = (k == 'B');
    }
    return ! open;
}

TEST (BindingConcurrency, HostAutomatesBoundParametersWhileTheUserDragsClicksAndChooses)
{
    BindingBench bench;
    juce::Slider knob, secondKnob;
    juce::ComboBox typeBox;
    juce::ToggleButton bypassButton;
    makeKnob (knob);
    makeKnob (secondKnob);
    bench.place (knob, { 0, 0, 40, 40 });
    bench.place (secondKnob, { 50, 0, 40, 40 });
    bench.place (typeBox, { 100, 0, 120, 24 });
    bench.place (bypassButton, { 230, 0, 60, 24 });

    const juce::StringArray ids { "EQ-Bandwidth1", "EQ-gain1", "EQ-filterType1", "bypass" };
    bench.state.attachSlider (ids[0], &knob);
    bench.state.attachSlider (ids[1], &secondKnob);
    bench.state.attachComboBox (ids[2], &typeBox);
    bench.state.attachButton (ids[3], &bypassButton);
    bench.settle();

    std::vector<RynAudioParameter*> automated;
    for (auto& id : ids)
        automated.push_back (&bench.parameter (id));

    std::atomic<bool> stop { false };
    std::atomic<int> hostChanges { 0 };
    const auto automate = [&] (unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        while (! stop.load())
        {
            for (auto* p : automated)
            {
                p->setValue (value (random));
                juce::ignoreUnused (p->getCurrentValueAsText());
            }
            hostChanges.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    };
    std::thread host (automate, 1u), secondHost (automate, 2u);

    const juce::Point<float> centre (20.0f, 20.0f);
    std::mt19937 random (3);
    for (int round = 0; round < 40; ++round)
    {
        // The poller ticks between the gestures, as it would between a user's, however slow the
        // machine: two ticks of a timer started now are at least one of the poller's.
        bench.mouse.drag (knob, centre, centre + juce::Point<float> (0.0f, round % 2 == 0 ? -20.0f : 20.0f), 4);
        pumpTimerTicks (ParameterUpdatePoller::intervalMs, 2, "the parameter poller");
        bench.mouse.wheel (secondKnob, centre, round % 2 == 0 ? 0.2f : -0.2f);
        typeBox.setSelectedId (1 + (int) (random() % 5));
        pumpTimerTicks (ParameterUpdatePoller::intervalMs, 2, "the parameter poller");
        bench.mouse.click (bypassButton, { 30.0f, 12.0f });
        pumpTimerTicks (ParameterUpdatePoller::intervalMs, 2, "the parameter poller");
    }
    pumpUntil ([&] { return hostChanges.load() > 40; }, "the hosts to automate more than 40 times");

    // The editor closes in the middle of a drag while the host keeps automating.
    bench.mouse.press (knob, centre);
    bench.mouse.dragTo (knob, centre + juce::Point<float> (0.0f, -5.0f));
    bench.state.detachAllControls();
    bench.mouse.release (knob, centre);

    stop = true;
    host.join();
    secondHost.join();
    bench.settle();

    EXPECT_GT (hostChanges.load(), 40);
    for (auto& id : ids)
    {
        const auto kinds = bench.host.kinds (bench.indexOf (id));
        EXPECT_TRUE (gesturesBalanced (kinds)) << id << ": " << kinds;
    }

    // Drags and wheel steps open their gesture whatever the host does meanwhile; clicks and
    // choices that meet a pending host value are dropped, so they may have none.
    for (auto& id : { ids[0], ids[1] })
        EXPECT_GE (bench.host.count ('B', bench.indexOf (id)), 40) << id;
    EXPECT_EQ (bench.host.kinds().find_first_not_of ("BVE"), std::string::npos);

    // Bound afresh, the controls show what the host left.
    bench.state.attachSlider (ids[0], &knob);
    bench.state.attachComboBox (ids[2], &typeBox);
    bench.state.attachButton (ids[3], &bypassButton);
    EXPECT_NEAR (knob.getValue(), automated[0]->getDenormalisedValue(), 0.0005);
    EXPECT_EQ (typeBox.getText(), automated[2]->getCurrentValueAsText());
    EXPECT_EQ (bypassButton.getToggleState(), automated[3]->getValue() != 0.0f);
}
} // namespace
} // namespace orvane::test
