#include "DisplayFixture.h"
#include "EditorFixture.h"

#include <set>

namespace orvane::test
{
namespace
{
struct HostTold : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> changes;
};
} // namespace

/** Band 0 created by a double click, its panel shown inside the display and bound as the display
    binds it; keys and clicks reach the panel through the display's peer. */
class BoundPanelTest : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        doubleClick ({ 500.0f, 200.0f });
        ASSERT_TRUE (panel().isVisible());
    }

    EQBandInfoComponent& panel() { return display->bands[0]->panel; }
    const BandSettings& settings() { return engine().getBandSettings (0); }

    void clickOn (juce::Component& target, int flags = PeerMouse::left)
    {
        mouse.click (target, flags);
        drainMessages();
    }

    /** Clicks into the field and replaces its text by typing. */
    void typeWithoutReturn (juce::TextEditor& field, const juce::String& text)
    {
        clickOn (field);
        ASSERT_TRUE (field.hasKeyboardFocus (true));
        peer().handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
        for (auto c : text)
            peer().handleKeyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }

    /** Typed text, then Return with its message delivered. */
    void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        typeWithoutReturn (field, text);
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        juce::dispatchNextMessageOnSystemQueue (true);
    }
};

TEST_F (BoundPanelTest, TextFieldsSetTheEngineAndTheirParametersFollow)
{
    // Q 0.1 runs at once; its knob stops at 0.2 and the parameter then sets 0.2 everywhere. The
    // field's Return callback is called here itself: JUCE may deliver its message together with the
    // knob's, which would hide the first step.
    typeWithoutReturn (panel().qField, "0.1");
    panel().qField.onReturnKey();
    EXPECT_NEAR (settings().q.load(), 0.1, 1.0e-6);
    pumpAndSettle (state());
    EXPECT_NEAR (settings().q.load(), 0.2, 1.0e-6);
    EXPECT_NEAR (param (ids (0).qID).getDenormalisedValue(), 0.2f, 1.0e-6f);
    EXPECT_EQ (panel().qField.getText(), "0.200");

    struct Case
    {
        juce::TextEditor* field;
        const char* text;
        std::function<double()> engineValue;
        double expected;
        const juce::String* parameterID;
        float knobValue; // the parameter's real value
    };
    auto& e = engine();
    const auto frequency = [this] { return settings().frequency.load(); };
    const auto gain = [&e] { return (double) e.bandGain[0].load(); };
    const auto threshold = [&e] { return (double) e.bandThreshold[0].load(); };
    const auto ratio = [this] { return (double) settings().ratio.load(); };
    const auto knobFor = [] (double hz) { return (float) ((std::log10 (hz) - std::log10 (15.0)) / std::log10 (35000.0 / 15.0)); };

    const Case cases[] = {
        { &panel().thresholdField, "-70", threshold, -60.0, &ids (0).thresholdID, 0.0f },
        { &panel().thresholdField, "-12", threshold, -12.0, &ids (0).thresholdID, 0.8f },
        { &panel().ratioField, "9", ratio, 8.0, &ids (0).ratioID, 1.0f },
        { &panel().ratioField, "", ratio, 8.0, &ids (0).ratioID, 1.0f }, // no number: as it was
        { &panel().gainField, "25", gain, 18.0, &ids (0).gainID, 1.0f },
        { &panel().gainField, "-4.5", gain, -4.5, &ids (0).gainID, 13.5f / 36.0f },
        { &panel().frequencyField, "5", frequency, 20.0, &ids (0).frequencyID, knobFor (20.0) },
        { &panel().frequencyField, "30000", frequency, 20000.0, &ids (0).frequencyID, knobFor (20000.0) },
        { &panel().frequencyField, "1000", frequency, 1000.0, &ids (0).frequencyID, knobFor (1000.0) },
        { &panel().frequencyField, "", frequency, 1000.0, &ids (0).frequencyID, knobFor (1000.0) },
        { &panel().gainField, "-", gain, -4.5, &ids (0).gainID, 13.5f / 36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field->getName() + " \"" + c.text + "\"");
        typeInto (*c.field, c.text);
        EXPECT_NEAR (c.engineValue(), c.expected, std::abs (c.expected) * 1.0e-3 + 1.0e-4); // at once
        pumpAndSettle (state());
        EXPECT_NEAR (c.engineValue(), c.expected, std::abs (c.expected) * 1.0e-3 + 1.0e-4); // the parameter agrees
        EXPECT_NEAR (param (*c.parameterID).getDenormalisedValue(), c.knobValue, 1.0e-4f);
    }

    // The threshold knob sits at 0 for -60 dB, the frequency handle where the field put the band.
    typeInto (panel().thresholdField, "-70");
    pumpAndSettle (state());
    EXPECT_EQ (panel().thresholdKnob.getValue(), 0.0);
    EXPECT_EQ (panel().thresholdField.getText(), "-60.00");
    typeInto (panel().thresholdField, "0");
    pumpAndSettle (state());
    EXPECT_EQ (panel().thresholdField.getText(), "0.00");
    EXPECT_NEAR (handleCentre (0).x, display->frequencyToX (1000.0), 1.0f);
}

TEST_F (BoundPanelTest, AfterEveryReturnAFieldShowsTheBandsValue)
{
    // Per field: an entry beyond its range, entered twice (the second clamps to the value the band
    // already has, so no knob moves to rewrite the field), one more key at the caret, then an entry
    // that changes the band. After each Return the field shows what the band has, as the panel
    // formats it.
    struct Field
    {
        const char* name;
        juce::TextEditor* field;
        const char* beyondRange;
        double bound;
        const char* change;
        double changed;
        std::function<double()> bandValue;
        int decimals;
    };
    auto& e = engine();
    const Field fields[] = {
        { "Freq", &panel().frequencyField, "5", 20.0, "1000", 1000.0, [this] { return settings().frequency.load(); }, 2 },
        { "Gain", &panel().gainField, "-99", -18.0, "-4.5", -4.5, [&e] { return (double) e.bandGain[0].load(); }, 2 },
        { "Q", &panel().qField, "50", 20.0, "2.5", 2.5, [this] { return settings().q.load(); }, 3 },
        { "Thresh", &panel().thresholdField, "-70", -60.0, "-12", -12.0, [&e] { return (double) e.bandThreshold[0].load(); }, 2 },
        { "Ratio", &panel().ratioField, "9", 8.0, "4", 4.0, [this] { return (double) settings().ratio.load(); }, 2 },
    };

    const auto expectShows = [] (const Field& f, double value, const char* step)
    {
        SCOPED_TRACE (step);
        EXPECT_NEAR (f.bandValue(), value, std::abs (value) * 1.0e-3 + 1.0e-4);
        EXPECT_EQ (f.field->getText(), juce::String (f.bandValue() + 0.0, f.decimals));
    };

    for (const auto& f : fields)
    {
        SCOPED_TRACE (f.name);
        typeInto (*f.field, f.beyondRange);
        pumpAndSettle (state());
        expectShows (f, f.bound, "first entry beyond the range");

        typeInto (*f.field, f.beyondRange);
        pumpAndSettle (state());
        expectShows (f, f.bound, "second entry beyond the range");
        if (f.field == &panel().gainField)
        {
            panel().setLookAndFeel (state().lookAndFeel.get()); // as inside the editor
            tick();
            writeSnapshot (*display, "display-panel-clamped-twice");
            panel().setLookAndFeel (nullptr);
        }

        // A 0 after the shown decimals changes no value; after the typed "5" it made 50 Hz.
        peer().handleKeyPress (juce::KeyPress ('0', juce::ModifierKeys(), '0'));
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        juce::dispatchNextMessageOnSystemQueue (true);
        pumpAndSettle (state());
        expectShows (f, f.bound, "a key typed at the caret");

        typeInto (*f.field, f.change);
        pumpAndSettle (state());
        expectShows (f, f.changed, "an entry that changes the band");
    }
}

TEST_F (BoundPanelTest, EachTypeShowsItsOwnControls)
{
    display->setColour (EQDisplay::textColourId, juce::Colours::white);
    set (ids (0).expandID, 1.0f);

    struct Case { float item; const char* text; bool cut; };
    const Case cases[] = { { 1.0f, "Low Cut", true }, { 3.0f, "Peak", false }, { 2.0f, "High Cut", true },
                           { 4.0f, "Low Shelf", false }, { 3.0f, "Peak", false }, { 5.0f, "High Shelf", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        set (ids (0).typeID, c.item);
        auto& p = panel();
        EXPECT_EQ (p.typeBox.getText(), c.text);
        EXPECT_EQ (p.steepnessBox.isVisible(), c.cut);
        for (juce::Component* shown : { (juce::Component*) &p.qKnob, (juce::Component*) &p.gainKnob,
                                        (juce::Component*) &p.thresholdKnob, (juce::Component*) &p.ratioKnob,
                                        (juce::Component*) &p.qField, (juce::Component*) &p.gainField,
                                        (juce::Component*) &p.thresholdField, (juce::Component*) &p.ratioField,
                                        (juce::Component*) &p.meter, (juce::Component*) &p.expandButton })
            EXPECT_EQ (shown->isVisible(), ! c.cut) << shown->getName();
        EXPECT_TRUE (p.frequencyField.isVisible());
        EXPECT_TRUE (p.frequencyKnob.isVisible());
        EXPECT_EQ (p.qLabel.isEmpty(), c.cut);

        // "Compress:" and its divider (x 183) only where the band compresses.
        const auto image = p.createComponentSnapshot (p.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (183, 100) == juce::Colours::white, ! c.cut);

        // A type change leaves expand as it was set, and the switch shows it.
        EXPECT_EQ (param (ids (0).expandID).getValue(), 1.0f);
        EXPECT_TRUE (p.expandButton.getToggleState());
    }

    // The user's click on the switch is what turns it off.
    clickOn (panel().expandButton);
    pumpAndSettle (state());
    EXPECT_EQ (param (ids (0).expandID).getValue(), 0.0f);
    EXPECT_FALSE (engine().bandExpand[0].load());
}

TEST_F (BoundPanelTest, TheShownPanelFollowsAGainRangeChange)
{
    // Created above the middle of the default +-18 dB scale: a positive gain.
    const auto before = engine().bandGain[0].load();
    ASSERT_GT (before, 1.0f);
    ASSERT_EQ (panel().gainField.getText(), juce::String (before, 2));
    const auto handle = handleCentre (0);

    for (const auto& [item, range] : { std::pair { 6.0f, 36.0f }, std::pair { 1.0f, 3.0f }, std::pair { 4.0f, 18.0f } })
    {
        SCOPED_TRACE (range);
        set (engine().gainRangeParameterID, item);
        const auto gain = engine().bandGain[0].load();
        EXPECT_NEAR (gain, before * range / 18.0f, 1.0e-3f);
        EXPECT_TRUE (panel().isVisible());
        EXPECT_EQ (panel().gainField.getText(), juce::String (gain, 2));
        // The handle keeps its place: the stored value is the same, the scale under it changed.
        EXPECT_NEAR (handleCentre (0).y, handle.y, 1.0f);
    }
}

TEST_F (BoundPanelTest, TheCrossDeletesTheBandOnALeftClickOnly)
{
    set (ids (0).steepnessID, 6.0f);
    set (ids (0).gainID, 0.9f);
    // Audio runs until the panel's meter has shown it.
    int seed = 0;
    pumpUntil ([&] { process (8, seed++); return panel().meter.positionLeft > 0.0f; }, "the band's meter to rise");
    ASSERT_GT (panel().meter.positionLeft, 0.0f);
    // The meter takes the last block handed over: one still waiting when the band goes would be
    // shown after the reset, falling from the old level as the meter's release does.
    pumpTimerTicks (1000 / engine().levelMeters[0].updateRateHz, 3, "the band's level meter");

    clickOn (panel().deleteButton, PeerMouse::right);
    clickOn (panel().deleteButton, PeerMouse::left | juce::ModifierKeys::ctrlModifier);
    pumpAndSettle (state());
    EXPECT_TRUE (engine().bandInUse[0].load());
    EXPECT_TRUE (panel().isVisible());

    HostTold host;
    processor->addListener (&host);
    clickOn (panel().deleteButton);
    pumpAndSettle (state());
    processor->removeListener (&host);

    EXPECT_FALSE (engine().bandInUse[0].load());
    EXPECT_EQ (param (ids (0).inUseID).getValue(), 0.0f);
    EXPECT_EQ (param (ids (0).enabledID).getValue(), 1.0f);
    EXPECT_EQ (panel().typeBox.getText(), "Peak");
    EXPECT_EQ (panel().steepnessBox.getText(), "24dB");
    EXPECT_FALSE (panel().expandButton.getToggleState());
    EXPECT_FALSE (panel().deleteButton.getToggleState());
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (panel().meter.positionLeft, 0.0f);
    EXPECT_EQ (panel().meter.positionRight, 0.0f);
    EXPECT_EQ (panel().meter.peakLeft, 0.0f);
    EXPECT_EQ (panel().meter.heldLeft, 0.0f);

    std::set<int> told;
    for (auto& [index, value] : host.changes)
        told.insert (index);
    EXPECT_EQ (told.count (param (ids (0).inUseID).getParameterIndex()), 1u);
}

TEST_F (BoundPanelTest, ABandTakenOutOfUseElsewhereClosesItsPanelAndWritesNothing)
{
    HostTold host;
    processor->addListener (&host);

    for (auto how : { Leave::automation, Leave::hostControl, Leave::stateLoad })
    {
        SCOPED_TRACE (describe (how));
        if (! panel().isVisible())
        {
            // The panel of a band in use opens as the pointer comes onto its handle.
            move ({ 20.0f, 690.0f });
            move (handleCentre (0));
        }
        ASSERT_TRUE (panel().isVisible());

        takeOutOfUse (0, how);
        const auto values = parameterValues();
        host.changes.clear();
        pumpAndSettle (state());
        tick();

        ASSERT_FALSE (engine().bandInUse[0].load());
        EXPECT_FALSE (panel().isVisible());
        EXPECT_EQ (parameterValues(), values);
        EXPECT_TRUE (host.changes.empty()) << host.changes.size() << " values told to the host";
        if (how == Leave::automation)
            writeSnapshot (*display, "display-band-taken-out-by-host");

        // Back in use, the band leaves it to the user to open its panel again.
        hostSets (param (ids (0).inUseID), 1.0f);
        pumpAndSettle (state());
        tick();
        EXPECT_TRUE (engine().bandInUse[0].load());
        EXPECT_FALSE (panel().isVisible());
    }

    processor->removeListener (&host);
}

TEST_F (BoundPanelTest, PicturesOfAPeakAndACutPanel)
{
    // The panel's controls as inside the editor, which gives its content the product's look.
    panel().setLookAndFeel (state().lookAndFeel.get());
    process (40);
    pumpUntil ([this] { return panel().meter.positionLeft > 0.0f; }, "the band's meter to show the audio");
    pumpAndSettle (state());
    tick();
    writeSnapshot (*display, "display-panel-peak");

    set (ids (0).typeID, 1.0f);
    set (ids (0).steepnessID, 4.0f);
    tick();
    writeSnapshot (*display, "display-panel-cut");
    EXPECT_FALSE (panel().getBounds().toFloat().intersects (display->bands[0]->handle));
    panel().setLookAndFeel (nullptr);
}

//==============================================================================
class BypassButtonTest : public EditorFixture {};

TEST_F (BypassButtonTest, ClickTogglesTheParameterAndFollowsTheHost)
{
    auto& e = openEditorWindow();
    auto& button = mainUI().bypassButton;
    auto* bypass = processor->pluginState.findParameter ("bypass");
    ASSERT_NE (bypass, &processor->pluginState.getDummyParameter());
    EXPECT_FALSE (button.getToggleState());

    HostTold host;
    processor->addListener (&host);

    ASSERT_EQ (button.getPeer(), e.getPeer());
    const auto clickButton = [&]
    {
        mouse.click (button);
        pumpAndSettle (processor->pluginState);
    };

    clickButton();
    EXPECT_EQ (bypass->getValue(), 1.0f);
    EXPECT_TRUE (button.getToggleState());
    clickButton();
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_FALSE (button.getToggleState());
    processor->removeListener (&host);

    const auto index = bypass->getParameterIndex();
    std::vector<float> told;
    for (auto& [i, v] : host.changes)
        if (i == index)
            told.push_back (v);
    EXPECT_EQ (told, (std::vector<float> { 1.0f, 0.0f }));

    // The host's bypass moves the button.
    bypass->setValueNotifyingHost (1.0f);
    pumpAndSettle (processor->pluginState);
    EXPECT_TRUE (button.getToggleState());
    bypass->setValueNotifyingHost (0.0f);
    pumpAndSettle (processor->pluginState);
    EXPECT_FALSE (button.getToggleState());
}
} // namespace orvane::test
