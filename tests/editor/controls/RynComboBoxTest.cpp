/*
 * Tests RynComboBox by showing it in a desktop window and driving it with a test mouse. The tests
 * cover its defaults, the optional < and > arrow buttons that step the selection through the
 * message loop, which clicks open the list, display texts, a bar drawn from a watched float, the
 * cap on text height and the hover tint. The fixture puts a look-and-feel with an adjustable
 * combo-box font on the host window, so every box shown there draws with it, and tests compare
 * snapshots of the boxes. Most tests loop over a table of cases and name each one with
 * SCOPED_TRACE.
 */
#include "orvaneDefaultLookAndFeel.h"
#include "MessagePump.h"
#include "ControlWindow.h"
#include "PeerMouse.h"
#include "RynComboBox.h"

#include <gtest/gtest.h>

namespace ryn_combo_box_test
{
namespace
{
using orvane::RynComboBox;
using orvane::test::drainMessages;
using orvane::test::pumpUntil;
using Mods = juce::ModifierKeys;
using namespace orvane::test::buttons;


// Counts comboBoxChanged calls, so a test can tell whether, and how often, a selection change
// reached listeners.
struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

// The first, second and third names get IDs 10, 20 and 30. ID 0 stays free, because ComboBox uses
// it to mean that nothing is selected.
void addItems (juce::ComboBox& box, const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], 10 * (i + 1));
}

// The framework's look-and-feel with a combo-box font of a chosen height.
struct ComboFontLookAndFeel : orvane::orvaneDefaultLookAndFeel
{
    // A test can change comboFontHeight between draws; the box only reads the new font after
    // sendLookAndFeelChange.
    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (comboFontHeight); }
    float comboFontHeight = 14.0f;
};

class RynComboBoxTest : public ::testing::Test
{
protected:
    // Children inherit the host's look-and-feel, so each box shown in the window draws with
    // lookAndFeel without setting it itself.
    RynComboBoxTest() { window.host().setLookAndFeel (&lookAndFeel); }
    ~RynComboBoxTest() override
    {
        // Closes any list still open and runs the queued messages, so nothing is left over for the
        // next test.
        juce::PopupMenu::dismissAllActiveMenus();
        drainMessages();
        window.host().removeAllChildren();
        window.host().setLookAndFeel (nullptr);
    }

    // Captures the host's area under the box, children included, at scale 1. Pixel (0, 0) of the
    // image is the box's top-left corner, and the arrow buttons appear in it.
    juce::Image look (const juce::Component& box)
    {
        return window.host().createComponentSnapshot (box.getBounds(), true, 1.0f);
    }

    // Declared before window, so it is destroyed after the window that uses it.
    ComboFontLookAndFeel lookAndFeel;
    orvane::test::ControlWindow window;
    orvane::test::PeerMouse mouse { true };
};

TEST_F (RynComboBoxTest, ConstructionMatchesTheFrameworkDefaults)
{
    RynComboBox plain (false);
    EXPECT_FALSE (plain.hasArrows);
    EXPECT_EQ (plain.previousButton, nullptr);
    EXPECT_EQ (plain.nextButton, nullptr);
    EXPECT_TRUE (plain.hoverHighlight);
    EXPECT_TRUE (plain.drawEdges);
    EXPECT_EQ (plain.currentIndex, 0);
    EXPECT_EQ (plain.watchedValue, nullptr);
    EXPECT_FALSE (plain.isTimerRunning());
    EXPECT_EQ (plain.getName(), juce::String());

    // With arrows, both buttons exist, stay hidden until the mouse is over the box, and sit always
    // on top.
    RynComboBox arrows (true);
    ASSERT_NE (arrows.previousButton, nullptr);
    ASSERT_NE (arrows.nextButton, nullptr);
    EXPECT_EQ (arrows.previousButton->getButtonText(), "<");
    EXPECT_EQ (arrows.nextButton->getButtonText(), ">");
    EXPECT_FALSE (arrows.previousButton->isVisible());
    EXPECT_TRUE (arrows.previousButton->isAlwaysOnTop());

    // Each arrow is square at the box's height and flush with its end. For a box 100 by 20 they
    // sit at x 0 and at x 100 - 20 = 80.
    arrows.setBounds (0, 0, 100, 20);
    EXPECT_EQ (arrows.previousButton->getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (arrows.nextButton->getBounds(), juce::Rectangle<int> (80, 0, 20, 20));
}

struct ArrowCase
{
    const char* name;
    int startId; // 0: a selection cleared again; -1: never selected
    bool next;
    int expectedId;
};

// The selection never wraps: < on the first item and > on the last leave it alone. An untouched
// box starts at index 0, so > goes to ID 20, while after a selection is cleared > goes to ID 10
// and < stays at 0.
TEST_F (RynComboBoxTest, ArrowsStepToTheNeighbouringItemAsynchronously)
{
    const ArrowCase cases[] = {
        { "< on the first", 10, false, 10 },
        { "> on the last", 30, true, 30 },
        { "< in the middle", 20, false, 10 },
        { "> in the middle", 20, true, 30 },
        { "> on the first", 10, true, 20 },
        { "> after the selection was cleared", 0, true, 10 },
        { "< after the selection was cleared", 0, false, 0 },
        { "> before any selection: the index starts at 0", -1, true, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RynComboBox box (true);
        addItems (box, { "one", "two", "three" });
        window.show (box, { 20, 20, 150, 24 });
        // Selecting ID 10 before the start ID makes a start ID of 0 a selection that was made and
        // then cleared, as opposed to a box that was never selected (-1).
        if (c.startId >= 0)
        {
            box.setSelectedId (10, juce::sendNotificationSync);
            box.setSelectedId (c.startId, juce::sendNotificationSync);
        }
        // A never-selected box reads as ID 0, so -1 becomes 0 for the comparison with the expected
        // ID.
        const auto startId = juce::jmax (0, c.startId);
        ChangeCounter counter;
        box.addListener (&counter);

        // The arrows only become visible while the mouse is over the box, so the mouse hovers
        // there before clicking one.
        mouse.move (window.host(), window.centreOf (box));
        ASSERT_TRUE (box.nextButton->isVisible());
        const auto& arrow = c.next ? *box.nextButton : *box.previousButton;
        mouse.click (window.host(), window.host().getLocalPoint (&arrow, arrow.getLocalBounds().getCentre()).toFloat());

        // The step is posted to the message loop, so listeners hear nothing until drainMessages
        // runs it.
        EXPECT_EQ (counter.changes, 0); // nothing heard before the message loop runs
        drainMessages();
        EXPECT_EQ (box.getSelectedId(), c.expectedId);
        // A listener is told only when the ID actually changes: a step blocked at either end sends
        // nothing.
        EXPECT_EQ (counter.changes, c.expectedId == startId ? 0 : 1);
        EXPECT_EQ (box.currentIndex, box.getSelectedItemIndex());
        EXPECT_FALSE (box.isPopupActive());

        // Leaving the box hides the arrows again.
        mouse.leave (window.host());
        EXPECT_FALSE (box.previousButton->isVisible());
        box.removeListener (&counter);
    }
}

struct ComboPressCase
{
    const char* name;
    Mods mods;
    bool opensPopup;
};

TEST_F (RynComboBoxTest, OnlyAnOrdinaryClickOpensThePopup)
{
    const ComboPressCase cases[] = {
        { "left click", leftButton, true },
        { "right click", rightButton, false },
        { "ctrl click", ctrlLeft, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RynComboBox box (false);
        addItems (box, { "one", "two" });
        box.setSelectedId (20, juce::dontSendNotification);
        window.show (box, { 20, 20, 150, 24 });
        ChangeCounter counter;
        box.addListener (&counter);

        // A window manager gives the clicked window the focus; the bare test display does not, and
        // the box takes none itself. A list whose window lacks the focus closes as soon as another
        // test process on the display takes it.
        window.host().toFront (true);
        // A click, then a press with a three-step drag of 10 px. Only the unmodified left button
        // is expected to open the list.
        mouse.click (window.host(), window.centreOf (box), c.mods.getRawFlags());
        const auto centre = window.centreOf (box);
        mouse.drag (window.host(), centre, centre.translated (0, 10), 3, c.mods.getRawFlags());
        // The list opens through the message loop, so the test waits for it. Cases that must not
        // open only drain the queue.
        if (c.opensPopup)
            pumpUntil ([&] { return box.isPopupActive(); }, "the popup to open");
        drainMessages();

        EXPECT_EQ (box.isPopupActive(), c.opensPopup);
        // Opening the list or not, the selection stays at 20 and no change is announced.
        EXPECT_EQ (box.getSelectedId(), 20);
        EXPECT_EQ (counter.changes, 0);
        box.hidePopup();
        drainMessages();
        box.removeListener (&counter);
    }
}

// The text drawn is compared with what another box draws for a known item name.
TEST_F (RynComboBoxTest, DisplayTextsReplaceTheItemNames)
{
    // The reference boxes work as yardsticks. shown must draw exactly like a plain box showing
    // "Beta", which proves the display text replaces the item name "two". The unselected boxes
    // must draw exactly like the never-selected one, so no text is drawn without a selection.
    RynComboBox shown (false), reference (false), emptyReference (false), unselected (false), unselectedPlain (false);
    addItems (shown, { "one", "two" });
    shown.setDisplayTexts ({ "Alpha", "Beta" });
    addItems (reference, { "x", "Beta" });
    addItems (emptyReference, { "x", "y" }); // never selected: draws no text at all
    addItems (unselected, { "one", "two" });
    unselected.setDisplayTexts ({ "Alpha", "Beta" });
    addItems (unselectedPlain, { "one", "two" });

    int top = 0;
    // Stacks the boxes 30 px apart from y = 30, all 150 by 24, so their snapshots are the same
    // size.
    for (auto* box : { &shown, &reference, &emptyReference, &unselected, &unselectedPlain })
        window.show (*box, { 20, (top += 30), 150, 24 });

    shown.setSelectedId (20, juce::dontSendNotification);
    reference.setSelectedId (20, juce::dontSendNotification);
    // Moves the mouse off the boxes so that no hover tint reaches the snapshots.
    mouse.leave (window.host());

    const auto withText = look (shown);
    const auto noText = look (emptyReference);
    EXPECT_TRUE (withText.getPixelData() != nullptr);

    // Walks over a's size only; this works because every box compared here has the same bounds.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_TRUE (same (withText, look (reference)));
    EXPECT_FALSE (same (withText, noText));
    EXPECT_TRUE (same (look (unselected), noText));
    EXPECT_TRUE (same (look (unselectedPlain), noText));
}

struct BarCase
{
    const char* name;
    float value;
    int barEnd; // first column past the bar, 0 for none
};

TEST_F (RynComboBoxTest, AWatchedValueDrawsABarAlongTheTop)
{
    // In a box 120 wide the bar ends at value × width: 0.5 gives column 60 and 0.25 gives column
    // 30. Neither 1.0 nor 0.0 draws a bar.
    const BarCase cases[] = {
        { "half", 0.5f, 60 },
        { "quarter", 0.25f, 30 },
        { "exactly one", 1.0f, 0 },
        { "zero", 0.0f, 0 },
    };

    const auto accent = juce::Colour (0xffff00ff);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RynComboBox box (false);
        // A distinctive accent set on the box itself lets bar pixels be recognised by exact
        // colour.
        box.setColour (orvane::orvaneDefaultLookAndFeel::accentColourId, accent); // the box's own lookup
        auto watched = c.value;
        box.setWatchedValue (&watched);
        // Setting a watched value starts the timer, and clearing it with nullptr stops it again.
        EXPECT_TRUE (box.isTimerRunning());
        window.show (box, { 20, 20, 120, 24 });
        mouse.leave (window.host());
        const auto image = look (box);

        // Rows 0 and 3 must lie inside the bar, from column 10 to the last bar column, and row 4
        // below it. Column barEnd, or column 0 when there is no bar, must not be accent.
        for (int y : { 0, 3 })
        {
            if (c.barEnd > 0)
            {
                EXPECT_EQ (image.getPixelAt (10, y), accent) << y;
                EXPECT_EQ (image.getPixelAt (c.barEnd - 1, y), accent) << y;
            }
            EXPECT_NE (image.getPixelAt (c.barEnd, y), accent) << y;
        }
        EXPECT_NE (image.getPixelAt (10, 4), accent);

        box.setWatchedValue (nullptr);
        EXPECT_FALSE (box.isTimerRunning());
    }
}

TEST_F (RynComboBoxTest, TheTimerNoticesAChangedWatchedValue)
{
    RynComboBox box (false);
    float watched = 0.2f;
    box.setWatchedValue (&watched, 20);
    window.show (box, { 20, 20, 120, 24 });
    watched = 0.6f;
    // The box keeps the pointer, so a later write to watched shows up once its timer copies the
    // value into lastWatchedValue.
    pumpUntil ([&] { return box.lastWatchedValue == 0.6f; }, "the box's timer to read the watched value");
    EXPECT_EQ (box.lastWatchedValue, 0.6f);
}

// The text height is min(label font, 0.95 x box height): a box 20 high draws a 50-high font as a 19-high one.
TEST_F (RynComboBoxTest, TheTextIsNoTallerThanTheBox)
{
    // Edges are switched off so that only the text differs between draws. The box is taken out of
    // the window again after each snapshot.
    const auto draw = [this] (float fontHeight)
    {
        lookAndFeel.comboFontHeight = fontHeight;
        RynComboBox box (false);
        addItems (box, { "Hg" });
        box.setSelectedId (10, juce::dontSendNotification);
        box.drawEdges = false;
        window.show (box, { 20, 20, 80, 20 });
        // Makes the box read the font height just changed on the look-and-feel.
        box.sendLookAndFeelChange();
        mouse.leave (window.host());
        auto image = look (box);
        window.host().removeChildComponent (&box);
        return image;
    };

    // A box 20 high caps text at 0.95 × 20 = 19, so a 50-high font must match 19 pixel for pixel,
    // while 18 falls below the cap and must differ.
    const auto at50 = draw (50.0f), at19 = draw (19.0f), at18 = draw (18.0f);
    int differences19 = 0, differences18 = 0;
    for (int y = 0; y < at50.getHeight(); ++y)
        for (int x = 0; x < at50.getWidth(); ++x)
        {
            differences19 += at50.getPixelAt (x, y) != at19.getPixelAt (x, y);
            differences18 += at50.getPixelAt (x, y) != at18.getPixelAt (x, y);
        }
    EXPECT_EQ (differences19, 0);
    EXPECT_GT (differences18, 0);
}

struct HoverCase
{
    const char* name;
    bool arrows;
    bool overArrow;
    bool mouseInside;
    int middleRed; // red at the middle of the box, background 0x2a
};

TEST_F (RynComboBoxTest, TheBoxIsTintedWhileTheMouseIsOverItOrItsArrows)
{
    const HoverCase cases[] = {
        { "mouse away", false, false, false, 0x2a },
        { "mouse over the box", false, false, true, 0x37 },
        { "mouse over an arrow", true, true, true, 0x37 },
        { "mouse away from a box with arrows", true, false, false, 0x2a },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RynComboBox box (c.arrows);
        window.show (box, { 20, 20, 150, 24 });

        // Three positions: away from the box, on an arrow (reached through the box's centre, which
        // makes the arrows visible), or 8 px below the box's centre.
        if (! c.mouseInside)
            mouse.leave (window.host());
        else if (c.overArrow)
        {
            mouse.move (window.host(), window.centreOf (box));
            mouse.move (window.host(), window.host().getLocalPoint (box.nextButton.get(), box.nextButton->getLocalBounds().getCentre()).toFloat());
            ASSERT_TRUE (box.nextButton->isMouseOver());
        }
        else
            mouse.move (window.host(), window.centreOf (box).translated (0, 8));

        // Column 75 is the middle of the 150-wide box, between the arrows. Its red channel is 0x2a
        // untinted and 0x37 while hovered, including while the mouse is over a child arrow.
        EXPECT_EQ (look (box).getPixelAt (75, 20).getRed(), c.middleRed);
        mouse.leave (window.host());
    }
}
} // namespace
} // namespace ryn_combo_box_test
