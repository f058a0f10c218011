#include "EditorFixture.h"
#include "PeerKeys.h"

namespace orvane::test
{
namespace
{
/** What the user last clicked before striking keys that nothing was aimed at. */
enum class Aim
{
    bandHandle,   // the band's panel opens
    emptyDisplay, // the panel closes again
    panelTitle,   // the strip along the panel's top, beside its cross
    onOffSwitch,
    typeBox,      // its list opens and is closed again
    qKnob,
    gainRangeBox, // with the panel closed, its list opened and closed again
    bypassSwitch
};

struct AimCase
{
    Aim aim;
    const char* name;
};

void PrintTo (const AimCase& c, std::ostream* os) { *os << c.name; }

/** The editor in its window, band 0 added by a double click on the display and its panel opened
    by a click on the band's handle, as a user does. */
class EditorKeys : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        openEditorWindow();
        mouse.doubleClick (display(), { 500.0f, 200.0f });
        pumpAndSettle (processor->pluginState);
        ASSERT_TRUE (processor->multiEQ.bandInUse[0].load());
        clickOn (display(), empty);
        ASSERT_FALSE (bandPanel().isVisible());
        clickOn (display(), display().bands[0]->handle.getCentre());
        ASSERT_TRUE (bandPanel().isVisible());
    }

    EQDisplay& display() const { return panel().display; }
    EQBandInfoComponent& bandPanel() const { return display().bands[0]->panel; }

    void clickOn (juce::Component& target, juce::Point<float> at)
    {
        mouse.click (target, at);
        pumpAndSettle (processor->pluginState);
    }

    void clickOn (juce::Component& target) { clickOn (target, PeerMouse::centreOf (target)); }

    /** Closes an open list as a click beside it would, and waits until its box knows. */
    void closeList (juce::ComboBox& box)
    {
        ASSERT_TRUE (pumpUntil ([&box] { return box.isPopupActive(); }, "the box's list to open"));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&box] { return ! box.isPopupActive(); }, "the box's list to close"));
        pumpAndSettle (processor->pluginState);
    }

    void aimAt (Aim aim)
    {
        auto& p = bandPanel();
        switch (aim)
        {
            case Aim::bandHandle:   break;
            case Aim::emptyDisplay: clickOn (display(), empty); break;
            case Aim::panelTitle:   clickOn (p, { 100.0f, 10.0f }); break;
            case Aim::onOffSwitch:  clickOn (p.onOffButton); break;
            case Aim::typeBox:      clickOn (p.typeBox); closeList (p.typeBox); break;
            case Aim::qKnob:        clickOn (p.qKnob); break;
            case Aim::gainRangeBox:
                clickOn (display(), empty);
                clickOn (display().gainRangeBox);
                closeList (display().gainRangeBox);
                break;
            case Aim::bypassSwitch: clickOn (mainUI().bypassButton); break;
        }
    }

    /** What a key could have changed: every value, and what is open. */
    struct Seen
    {
        std::vector<float> values;
        bool panelShown;
        int desktopComponents;

        bool operator== (const Seen& other) const
        {
            return values == other.values && panelShown == other.panelShown && desktopComponents == other.desktopComponents;
        }
    };

    Seen see() const
    {
        std::vector<float> values;
        for (auto* p : processor->getParameters())
            values.push_back (p->getValue());
        return { values, bandPanel().isVisible(), juce::Desktop::getInstance().getNumComponents() };
    }

    void enter (const juce::String& text);

    void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        clickOn (field);
        enter (text);
    }

    static std::string focusHolder()
    {
        const auto* c = juce::Component::getCurrentlyFocusedComponent();
        return c == nullptr ? "nothing" : typeid (*c).name();
    }

    const juce::Point<float> empty { 800.0f, 500.0f };
};

class KeysWithNothingAimed : public EditorKeys, public ::testing::WithParamInterface<AimCase> {};

TEST_P (KeysWithNothingAimed, ChangeNothingOpenNothingAndGoOnToTheHost)
{
    aimAt (GetParam().aim);
    const auto before = see();
    const bool panelWasShown = before.panelShown;

    const juce::KeyPress keys[] = { juce::KeyPress (juce::KeyPress::returnKey),
                                    juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' '),
                                    juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::downKey),
                                    juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::leftKey),
                                    juce::KeyPress (juce::KeyPress::rightKey), juce::KeyPress (juce::KeyPress::returnKey) };
    for (const auto& key : keys)
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (strikeKey (*editor, key)) << "used by " << focusHolder();
        pumpAndSettle (processor->pluginState);
    }

    EXPECT_TRUE (processor->multiEQ.bandInUse[0].load());
    EXPECT_EQ (bandPanel().isVisible(), panelWasShown);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (see() == before);
}

INSTANTIATE_TEST_SUITE_P (LastClicked, KeysWithNothingAimed,
                          ::testing::Values (AimCase { Aim::bandHandle, "TheBandsHandle" },
                                             AimCase { Aim::emptyDisplay, "TheDisplayBesideIt" },
                                             AimCase { Aim::panelTitle, "ThePanelsTitle" },
                                             AimCase { Aim::onOffSwitch, "ThePanelsSwitch" },
                                             AimCase { Aim::typeBox, "ThePanelsTypeBox" },
                                             AimCase { Aim::qKnob, "ThePanelsKnob" },
                                             AimCase { Aim::gainRangeBox, "TheGainRangeBox" },
                                             AimCase { Aim::bypassSwitch, "TheBypassSwitch" }),
                          [] (const ::testing::TestParamInfo<AimCase>& aimed) { return std::string (aimed.param.name); });

/** The editor as the Standalone application holds it: in a window with buttons of its own above it
    (the notice of muted input, with its "Settings..." button). */
class EditorInAWindow : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        auto& e = openEditor();
        settings.onClick = [this] { ++settingsClicks; };
        window.addAndMakeVisible (settings);
        settings.setBounds (0, 0, 120, 24);
        window.addAndMakeVisible (e);
        e.setTopLeftPosition (0, 30);
        window.setSize (e.getWidth(), e.getHeight() + 30);
        window.setTopLeftPosition (40, 40);
        ASSERT_TRUE (showAndWaitForFirstPaint (window, 0, [this] { return panel().display.getPictureDrawCount(); }, "the window"));
        pumpAndSettle (processor->pluginState);
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        window.removeAllChildren();
        EditorFixture::TearDown();
    }

    juce::Component window;
    juce::TextButton settings { "Settings..." };
    int settingsClicks = 0;
};

TEST_F (EditorInAWindow, KeysAfterAClickInTheEditorReachNoneOfTheWindowsOwnButtons)
{
    auto& display = panel().display;
    mouse.doubleClick (display, { 500.0f, 200.0f });
    pumpAndSettle (processor->pluginState);
    ASSERT_TRUE (processor->multiEQ.bandInUse[0].load());
    mouse.click (display, display.bands[0]->handle.getCentre());
    pumpAndSettle (processor->pluginState);
    ASSERT_TRUE (display.bands[0]->panel.isVisible());

    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ') })
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (strikeKey (window, key));
        pumpAndSettle (processor->pluginState);
    }
    EXPECT_EQ (settingsClicks, 0) << "a key the user struck in the editor clicked a button beside it";
    EXPECT_FALSE (settings.hasKeyboardFocus (false));
    EXPECT_TRUE (processor->multiEQ.bandInUse[0].load());
}

/** Replaces the text of the field that has the focus, key by key, and enters it with Return. */
void EditorKeys::enter (const juce::String& text)
{
    EXPECT_TRUE (strikeKey (*editor, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
    for (auto c : text)
        EXPECT_TRUE (typeCharacter (*editor, c));
    EXPECT_TRUE (strikeKey (*editor, juce::KeyPress (juce::KeyPress::returnKey)));
    pumpAndSettle (processor->pluginState);
}

TEST_F (EditorKeys, AFieldTheUserAimedAtTakesTypingAndReturn)
{
    auto& p = bandPanel();
    auto& engine = processor->multiEQ;
    auto& peer = *editor->getPeer();
    struct Case
    {
        const char* how;
        std::function<void()> aim;
        juce::TextEditor* field;
        const char* typed;
        std::function<double()> bandValue;
        double expected;
        const char* shown;
    };
    const Case cases[] = {
        { "clicked", [&] { clickOn (p.gainField); }, &p.gainField, "-7.5",
          [&] { return (double) engine.bandGain[0].load(); }, -7.5, "-7.50" },
        // An embedding host (Ardour) holds the focus in its own window; the click makes the field
        // take the focus and the window with it, and JUCE handles the window's focus-in with the
        // click's events. The field entered before, which held the focus when the window lost it,
        // must not take it back then.
        { "clicked while the host held the window's focus",
          [&] {
              peer.handleFocusLoss();
              mouse.click (p.frequencyField, PeerMouse::centreOf (p.frequencyField));
              peer.handleFocusGain(); // with the click's events, before any message
              pumpAndSettle (processor->pluginState);
          },
          &p.frequencyField, "2500",
          [&] { return engine.getBandSettings (0).frequency.load(); }, 2500.0, "2500.00" },
        // The same after a click on a part that takes no keys, which left the focus on the editor
        // itself: the window's focus-in hands it back to the editor.
        { "clicked while the host held the window's focus, after a click beside the fields",
          [&] {
              clickOn (display(), empty);
              clickOn (display(), display().bands[0]->handle.getCentre());
              peer.handleFocusLoss();
              mouse.click (p.gainField, PeerMouse::centreOf (p.gainField));
              peer.handleFocusGain();
              pumpAndSettle (processor->pluginState);
          },
          &p.gainField, "-3",
          [&] { return (double) engine.bandGain[0].load(); }, -3.0, "-3.00" },
        { "reached with Tab from a clicked field",
          [&] { clickOn (p.frequencyField); strikeKey (*editor, juce::KeyPress (juce::KeyPress::tabKey)); }, &p.thresholdField, "-12",
          [&] { return (double) engine.bandThreshold[0].load(); }, -12.0, "-12.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        c.aim();
        EXPECT_TRUE (c.field->hasKeyboardFocus (false)) << "the focus is on " << focusHolder();
        enter (c.typed);
        EXPECT_NEAR (c.bandValue(), c.expected, 1.0e-3);
        EXPECT_EQ (c.field->getText(), c.shown);
        EXPECT_TRUE (engine.bandInUse[0].load());
    }
    const auto& gain = *processor->pluginState.findParameter (engine.bandParameterIDs[0]->gainID);
    EXPECT_NEAR (gain.getDenormalisedValue(), (18.0f - 3.0f) / 36.0f, 1.0e-4f); // the parameter followed the last value
}
} // namespace
} // namespace orvane::test
