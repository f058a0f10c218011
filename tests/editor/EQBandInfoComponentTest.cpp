#include "EQBandInfoComponent.h"
#include "FirstPaint.h"
#include "MessagePump.h"
#include "OrvaneEqAudioProcessor.h"
#include "PeerMouse.h"
#include "controls/LookAndFeelDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int bandUnderTest = 2;

struct RecordingDeleter : BandDeleterInterface
{
    void deleteBand (EQBandInfoComponent* panel) override { requests.push_back (panel); }
    std::vector<EQBandInfoComponent*> requests;
};

/** Band 2's panel of a real processor, a child of a window on the desktop as in the display, so
    that mouse and keys reach it through the window's peer as a user's would. */
class BandPanelTest : public testing::Test
{
protected:
    BandPanelTest()
    {
        panel.deleter = &deleter;
        window.setBounds (100, 100, 500, 260);
        panel.setBounds (20, 30, EQBandInfoComponent::panelWidth, EQBandInfoComponent::panelHeight);
        window.addAndMakeVisible (panel);
        // Clicked and typed into before the server's exposure and focus events of the new window
        // arrive, the panel would meet them in the middle of a test.
        orvane::test::showAndWaitForFirstPaint (window, 0, "the panel's window");
    }

    ~BandPanelTest() override { window.removeFromDesktop(); }

    MultiEQ& engine() { return processor.multiEQ; }
    const BandSettings& settings() { return engine().getBandSettings (bandUnderTest); }

    /** A single click of its own, and what it queued delivered. */
    void click (juce::Component& target, int flags = orvane::test::PeerMouse::left)
    {
        mouse.click (target, flags);
        orvane::test::drainMessages();
    }

    /** Clicks into the field, replaces its text by typing and presses Return. */
    void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        click (field);
        ASSERT_TRUE (field.hasKeyboardFocus (true));
        auto* peer = window.getPeer();
        peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

        // The editor hands Return to its callback in a message of its own: deliver just that one,
        // so that what the knob then sends stays in the queue.
        juce::dispatchNextMessageOnSystemQueue (true);
    }

    OrvaneEqAudioProcessor processor;
    RecordingDeleter deleter;
    orvane::test::PaintCountingWindow window { juce::Colours::transparentBlack };
    EQBandInfoComponent panel { &processor.multiEQ, bandUnderTest };
    orvane::test::PeerMouse mouse;
};

} // namespace

TEST_F (BandPanelTest, IsBuiltAsTheBandsPanel)
{
    EXPECT_TRUE (panel.isAlwaysOnTop());
    EXPECT_FALSE (panel.isOpaque());
    EXPECT_EQ (panel.band, bandUnderTest);
    EXPECT_EQ (panel.multiEQ, &engine());

    // The meter view is the band column, fed by the band's own meter.
    EXPECT_EQ (panel.meter.levelMeter, &engine().levelMeters[bandUnderTest]);
    EXPECT_FALSE (panel.meter.showScale);
    EXPECT_EQ (panel.meter.levelRange.skew, 3.0f);
    EXPECT_FLOAT_EQ (panel.meter.levelSmootherLeft.releaseCoefficient, 0.84652793f);

    EXPECT_EQ (panel.expandButton.getButtonText(), "Expand");
    EXPECT_FALSE (panel.typeBox.drawEdges);
    EXPECT_FALSE (panel.steepnessBox.drawEdges);
    EXPECT_TRUE (panel.onOffButton.autoOnOffText);

    auto& x = panel.deleteButton;
    EXPECT_EQ (x.getButtonText(), "X");
    EXPECT_FALSE (x.getClickingTogglesState());
    EXPECT_FALSE (x.useDefaultDrawing);
    EXPECT_EQ (x.imageInsetX, 5);
    EXPECT_EQ (x.imageInsetY, 2);
    EXPECT_EQ (x.findColour (juce::ToggleButton::textColourId), juce::Colours::black);
    EXPECT_EQ (x.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentWhite);
    ASSERT_TRUE (x.onImage.isValid());
    EXPECT_EQ (x.onImage.getWidth(), 32);
    EXPECT_EQ (x.onImage.getHeight(), 32);
    EXPECT_EQ (x.offImage, x.onImage);
    EXPECT_EQ (x.overImage, x.onImage);

    for (auto* field : { &panel.frequencyField, &panel.gainField, &panel.qField, &panel.thresholdField, &panel.ratioField })
    {
        EXPECT_TRUE (field->isVisible());
        EXPECT_EQ (field->getFont().getHeight(), 20.0f);
        EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), panel.textColour);
        EXPECT_EQ (field->findColour (juce::TextEditor::focusedOutlineColourId), panel.textColour);
    }

    // A panel without an engine has nothing to follow and its fields write nothing.
    EQBandInfoComponent unbound;
    EXPECT_FALSE (unbound.isVisible());
    EXPECT_EQ (unbound.band, -1);
    EXPECT_EQ (unbound.meter.levelMeter, nullptr);
}

TEST_F (BandPanelTest, LaysOutItsChildren)
{
    struct Case { juce::Component* child; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { &panel.onOffButton, { 10, 30, 40, 30 } },     { &panel.typeBox, { 55, 30, 110, 30 } },
        { &panel.steepnessBox, { 162, 30, 56, 30 } },   { &panel.expandButton, { 282, 30, 68, 24 } },
        { &panel.thresholdKnob, { 316, 61, 36, 36 } },  { &panel.ratioKnob, { 316, 91, 36, 36 } },
        { &panel.frequencyKnob, { 138, 61, 38, 38 } },  { &panel.gainKnob, { 138, 91, 36, 36 } },
        { &panel.qKnob, { 138, 121, 36, 36 } },         { &panel.deleteButton, { 352, 0, 28, 20 } },
        { &panel.meter, { 358, 30, 18, 130 } },         { &panel.frequencyField, { 55, 69, 90, 20 } },
        { &panel.gainField, { 55, 99, 90, 20 } },       { &panel.qField, { 55, 128, 90, 20 } },
        { &panel.thresholdField, { 260, 69, 61, 20 } }, { &panel.ratioField, { 260, 99, 61, 20 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.child->getName();

    // An odd width halves downwards.
    panel.setSize (381, 161);
    EXPECT_EQ (panel.frequencyKnob.getX(), 138);
    EXPECT_EQ (panel.thresholdField.getX(), 260);
    EXPECT_EQ (panel.meter.getHeight(), 131);
}

TEST_F (BandPanelTest, KnobsWriteTheirTexts)
{
    struct Case { juce::Slider* knob; double value; juce::TextEditor* field; const char* text; };
    const Case cases[] = {
        { &panel.qKnob, 2.5, &panel.qField, "2.500" },
        { &panel.qKnob, 0.2, &panel.qField, "0.200" },
        { &panel.thresholdKnob, 0.5, &panel.thresholdField, "-30.00" },
        { &panel.thresholdKnob, 1.0, &panel.thresholdField, "0.00" },
        { &panel.thresholdKnob, 0.0, &panel.thresholdField, "-60.00" },
        { &panel.ratioKnob, 1.0, &panel.ratioField, "8.00" },
        { &panel.ratioKnob, 0.0, &panel.ratioField, "1.00" },
    };
    panel.qKnob.setRange (0.2, 20.0, 0.001); // as its parameter's range, which binding gives it

    for (const auto& c : cases)
    {
        // From elsewhere in the range, so that the value changes.
        const auto range = c.knob->getRange();
        c.knob->setValue (c.value == range.getStart() ? range.getEnd() : range.getStart(), juce::dontSendNotification);
        c.knob->setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (c.field->getText().toStdString(), c.text);
    }

    // The threshold knob also places the meter's marker at its dB.
    panel.thresholdKnob.setValue (0.5, juce::sendNotificationSync);
    const auto p = std::pow ((96.0 - 30.0) / 96.0, 3.0);
    EXPECT_TRUE (panel.meter.thresholdMarkerVisible);
    EXPECT_NEAR (panel.meter.thresholdMarkerY, panel.meter.bottom - p * (panel.meter.bottom - panel.meter.top), 1.0e-3);
}

TEST_F (BandPanelTest, TextFieldsClampWhatIsTypedAndWriteTheEngine)
{
    panel.qKnob.setRange (0.2, 20.0, 0.001);
    const juce::String manyDigits = juce::String::repeatedString ("9", 400);

    struct Case
    {
        juce::TextEditor* field;
        juce::String typed;
        std::function<double()> engineValue;
        double expected;
        juce::Slider* knob;
        double knobValue;
    };

    auto frequency = [this] { return settings().frequency.load(); };
    auto gain = [this] { return (double) engine().bandGain[bandUnderTest].load(); };
    auto q = [this] { return settings().q.load(); };
    auto threshold = [this] { return (double) engine().bandThreshold[bandUnderTest].load(); };
    auto ratio = [this] { return (double) settings().ratio.load(); };
    const auto frequencyKnobFor = [] (double hz) { return (std::log10 (hz) - std::log10 (15.0)) / (std::log10 (35000.0) - std::log10 (15.0)); };

    // The gain range is +-18 dB (item 4 of the range box).
    orvane::setParameterValueAndNotify (*processor.pluginState.findParameter (engine().gainRangeParameterID), 4.0f);
    orvane::test::pumpAndSettle (processor.pluginState);
    ASSERT_EQ (engine().gainRangeMax.load(), 18.0);

    const std::vector<Case> cases = {
        { &panel.frequencyField, "5", frequency, 20.0, &panel.frequencyKnob, frequencyKnobFor (20.0) },
        { &panel.frequencyField, "30000", frequency, 20000.0, &panel.frequencyKnob, frequencyKnobFor (20000.0) },
        { &panel.frequencyField, "1k0x00", frequency, 1000.0, &panel.frequencyKnob, frequencyKnobFor (1000.0) },
        { &panel.frequencyField, manyDigits, frequency, 20000.0, &panel.frequencyKnob, frequencyKnobFor (20000.0) },
        { &panel.gainField, "25", gain, 18.0, &panel.gainKnob, 1.0 },
        { &panel.gainField, "-4.5", gain, -4.5, &panel.gainKnob, 13.5 / 36.0 },
        { &panel.gainField, "-" + manyDigits, gain, -18.0, &panel.gainKnob, 0.0 },
        { &panel.qField, "0.1", q, 0.1, &panel.qKnob, 0.2 },
        { &panel.qField, "-3", q, 3.0, &panel.qKnob, 3.0 }, // no minus sign in a Q
        { &panel.qField, "50", q, 20.0, &panel.qKnob, 20.0 },
        { &panel.thresholdField, "-70", threshold, -60.0, &panel.thresholdKnob, 0.0 },
        { &panel.thresholdField, "-12", threshold, -12.0, &panel.thresholdKnob, 0.8 },
        { &panel.thresholdField, "5", threshold, 0.0, &panel.thresholdKnob, 1.0 },
        { &panel.thresholdField, "-.5", threshold, -0.5, &panel.thresholdKnob, 59.5 / 60.0 },
        { &panel.ratioField, ".5", ratio, 1.0, &panel.ratioKnob, 0.0 },
        { &panel.ratioField, "9", ratio, 8.0, &panel.ratioKnob, 1.0 },
        { &panel.ratioField, "4", ratio, 4.0, &panel.ratioKnob, 3.0 / 7.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field->getName() + " '" + c.typed.substring (0, 12) + "'");
        typeInto (*c.field, c.typed);

        // The engine has the clamped value at once; the knob follows, snapped to its interval.
        EXPECT_NEAR (c.engineValue(), c.expected, 2.0e-3 * std::abs (c.expected) + 1.0e-4);
        EXPECT_NEAR (c.knob->getValue(), c.knobValue, 1.0e-4);
        orvane::test::pumpAndSettle (processor.pluginState);
    }

    // Q 0.1 runs at once; the knob's range stops at 0.2, and its message rewrites the field.
    typeInto (panel.qField, "0.1");
    EXPECT_NEAR (q(), 0.1, 1.0e-6);
    orvane::test::pumpAndSettle (processor.pluginState);
    EXPECT_EQ (panel.qKnob.getValue(), 0.2);
    EXPECT_EQ (panel.qField.getText(), "0.200");

    // The typed threshold moves the meter's marker through the knob.
    typeInto (panel.thresholdField, "-70");
    orvane::test::pumpAndSettle (processor.pluginState);
    EXPECT_EQ (panel.thresholdField.getText(), "-60.00");
    EXPECT_NEAR (panel.meter.thresholdMarkerY,
                 panel.meter.bottom - std::pow (36.0 / 96.0, 3.0) * (panel.meter.bottom - panel.meter.top), 1.0e-3);
}

TEST_F (BandPanelTest, AnEntryWithoutANumberKeepsTheValueAndShowsItAgain)
{
    struct Field
    {
        juce::TextEditor* field;
        juce::Slider* knob;
        const char* start; // a value the band has before each entry
        std::function<double()> engineValue;
        int decimals;
    };

    const std::vector<Field> fields = {
        { &panel.frequencyField, &panel.frequencyKnob, "1000", [this] { return settings().frequency.load(); }, 2 },
        { &panel.gainField, &panel.gainKnob, "-6", [this] { return (double) engine().bandGain[bandUnderTest].load(); }, 2 },
        { &panel.qField, &panel.qKnob, "4", [this] { return settings().q.load(); }, 3 },
        { &panel.thresholdField, &panel.thresholdKnob, "-24", [this] { return (double) engine().bandThreshold[bandUnderTest].load(); }, 2 },
        { &panel.ratioField, &panel.ratioKnob, "3", [this] { return (double) settings().ratio.load(); }, 2 },
    };

    // What the fields' filters let through without a digit ("-" only where a sign is admitted),
    // and blanks, which only code can put there.
    for (const auto& f : fields)
    {
        for (const juce::String text : { "", "-", ".", "-.", "..", "--", " ", " \t" })
        {
            SCOPED_TRACE (f.field->getName() + " '" + text + "'");
            typeInto (*f.field, f.start);
            orvane::test::drainMessages(); // the knob's echo into its field
            const auto engineBefore = f.engineValue();
            const auto knobBefore = f.knob->getValue();

            if (text.trim().isEmpty() && text.isNotEmpty())
            {
                // The filter keeps blanks out of typing; text set by code can still hold them.
                f.field->setText (text, juce::dontSendNotification);
                f.field->onReturnKey();
            }
            else
            {
                typeInto (*f.field, text);
            }
            orvane::test::drainMessages();

            EXPECT_EQ (f.engineValue(), engineBefore);
            EXPECT_EQ (f.knob->getValue(), knobBefore);
            EXPECT_EQ (f.field->getText(), juce::String (engineBefore, f.decimals));
            EXPECT_NEAR (f.field->getText().getDoubleValue(), juce::String (f.start).getDoubleValue(),
                         1.0e-2 * std::abs (juce::String (f.start).getDoubleValue()));
        }
    }
}

TEST_F (BandPanelTest, CompressHeadingOnlyForBandsThatCompress)
{
    panel.textColour = juce::Colours::white;
    panel.typeBox.addItemList ({ "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }, 1);

    struct Case { int id; bool compresses; };
    for (const auto& c : { Case { 1, false }, Case { 2, false }, Case { 3, true }, Case { 4, true }, Case { 5, true } })
    {
        panel.typeBox.setSelectedId (c.id, juce::dontSendNotification);
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);

        // The divider is a one-pixel line at x = w / 2 - 7 from y 28 down h - 38 pixels.
        EXPECT_EQ (image.getPixelAt (183, 100) == juce::Colours::white, c.compresses) << c.id;
        EXPECT_EQ (image.getPixelAt (183, 140) == juce::Colours::white, c.compresses) << c.id;
        EXPECT_NE (image.getPixelAt (182, 100), juce::Colours::white);

        // "Compress:" stands left of the expand switch, on the baseline 48.
        int lit = 0;
        for (int y = 32; y < 50; ++y)
            for (int x = 192; x < 280; ++x)
                lit += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
        EXPECT_EQ (lit > 20, c.compresses) << c.id;
    }
}

TEST_F (BandPanelTest, DeleteButtonAsksTheDeleterForThisPanel)
{
    click (panel.deleteButton);
    ASSERT_EQ (deleter.requests.size(), 1u);
    EXPECT_EQ (deleter.requests.front(), &panel);
    EXPECT_FALSE (panel.deleteButton.getToggleState()); // not a switch

    // Other controls do not delete.
    click (panel.onOffButton);
    click (panel.expandButton);
    EXPECT_EQ (deleter.requests.size(), 1u);

    // Without a deleter a click is harmless.
    panel.deleter = nullptr;
    click (panel.deleteButton);
    EXPECT_EQ (deleter.requests.size(), 1u);
}

TEST_F (BandPanelTest, PicturesOfAPeakAndACutBandsPanel)
{
    // What the display gives its panels: its colours, the band's colour, the type lists (binding
    // fills them), and for a cut only the steepness (the display hides the rest and empties labels).
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff17181c)); }
    } backdrop;
    backdrop.setBounds (0, 0, 420, 200);
    backdrop.setLookAndFeel (processor.pluginState.lookAndFeel.get()); // as the editor does

    panel.textColour = juce::Colour (0xffd0d0d0);
    panel.gridColour = juce::Colour (0xff5a5a5a);
    panel.bandColour = juce::Colour (0xff3aa0e8).withRotatedHue (2 * 0.23f);
    panel.updateColours();
    panel.typeBox.addItemList ({ "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }, 1);
    panel.steepnessBox.addItemList ({ "12dB", "24dB", "36dB", "48dB", "60dB", "72dB", "84dB", "96dB" }, 1);
    panel.qKnob.setRange (0.2, 20.0, 0.001);

    window.removeChildComponent (&panel);
    backdrop.addAndMakeVisible (panel);
    panel.setTopLeftPosition (20, 20);

    panel.typeBox.setSelectedId (3, juce::dontSendNotification);
    panel.steepnessBox.setSelectedId (2, juce::dontSendNotification);
    panel.steepnessBox.setVisible (false);
    panel.onOffButton.setToggleState (true, juce::sendNotificationSync);
    panel.frequencyKnob.setValue (0.5, juce::dontSendNotification);
    panel.frequencyField.setText ("1000.00", false);
    panel.gainKnob.setValue (0.63, juce::dontSendNotification);
    panel.gainField.setText ("4.68", false);
    panel.qKnob.setValue (1.4, juce::sendNotificationSync);
    panel.thresholdKnob.setValue (0.6, juce::sendNotificationSync);
    panel.ratioKnob.setValue (3.0 / 7.0, juce::sendNotificationSync);
    for (int i = 0; i < 8; ++i)
        panel.meter.meterLevelsChanged (0.5f, 0.35f);
    for (int i = 0; i < 6; ++i)
        panel.meter.meterLevelsChanged (0.12f, 0.08f);


    const auto peak = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (orvane::test::writePng (peak, "band-panel-peak.png"));

    // Title strip in the band colour darkened by 0.3, the X drawn from its picture at the right.
    EXPECT_EQ (peak.getPixelAt (20 + 100, 20 + 10), panel.bandColour.darker (0.3f));
    EXPECT_NE (peak.getPixelAt (20 + 366, 20 + 10), panel.bandColour.darker (0.3f));

    panel.typeBox.setSelectedId (2, juce::dontSendNotification);
    panel.steepnessBox.setSelectedId (8, juce::dontSendNotification);
    panel.steepnessBox.setVisible (true);
    panel.frequencyField.setText ("12000.00", false);
    for (juce::Component* c : { (juce::Component*) &panel.expandButton, (juce::Component*) &panel.qKnob,
                                (juce::Component*) &panel.thresholdKnob, (juce::Component*) &panel.gainKnob,
                                (juce::Component*) &panel.ratioKnob, (juce::Component*) &panel.meter,
                                (juce::Component*) &panel.gainField, (juce::Component*) &panel.qField,
                                (juce::Component*) &panel.thresholdField, (juce::Component*) &panel.ratioField })
        c->setVisible (false);
    panel.qLabel = panel.gainLabel = panel.thresholdLabel = panel.ratioLabel = {};
    EXPECT_TRUE (orvane::test::writePng (backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f), "band-panel-cut.png"));
}
