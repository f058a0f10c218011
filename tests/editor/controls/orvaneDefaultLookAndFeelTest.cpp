/*
 * Checks orvaneDefaultLookAndFeel by what it draws: its colour table, the plugin state building
 * it, rotary knobs that switch from a ring to a pie at 32 px, that a component's own accent colour
 * never reaches the parts it draws, popup items and separators, and toggle outlines when held or
 * disabled. Components are drawn into images over a known background with snapshotOver, and single
 * look-and-feel calls with drawPicture. Pixels are compared as hex strings, within per-channel
 * tolerances, or by counting pixels that match a loose colour test. Each component borrows the
 * look-and-feel and is set back to nullptr before the test ends.
 */
#include "FirstPaint.h"
#include "LookAndFeelDrawing.h"
#include "PeerMouse.h"
#include "TestProcessor.h"
#include "orvaneDefaultLookAndFeel.h"

#include <gtest/gtest.h>

using orvane::orvaneDefaultLookAndFeel;
namespace orvane_default_look_and_feel_test
{
using namespace orvane::test;

namespace
{
const juce::Colour yellow (0xffffff00);
const juce::Colour red (0xffff0000);
const juce::Colour black (0xff000000);
// A fully transparent background, so that pixels an item never touches read as 0x00000000.
const juce::Colour defaultClear (0x00000000);

// Loose hue tests that also count antialiased edge pixels, where exact colours would miss blended
// ones.
bool isReddish (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 100; }
bool isYellowish (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 100; }

// Draws one popup item labelled "Inactive", not ticked, without a submenu, icon, text colour or
// shortcut text.
juce::Image drawPopupItem (juce::LookAndFeel& lnf, int width, int height, bool separator, bool active,
                           bool highlighted, juce::Colour background = defaultClear)
{
    return drawPicture (width, height, background, [&] (juce::Graphics& g)
    {
        lnf.drawPopupMenuItem (g, { width, height }, separator, active, highlighted, false, false,
                               "Inactive", {}, nullptr, nullptr);
    });
}

/** The darkest red channel among the pixels of an area. */
int darkestRed (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts at 255, so an empty area reports 255.
    int darkest = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            darkest = juce::jmin (darkest, (int) image.getPixelAt (x, y).getRed());
    return darkest;
}
} // namespace

// The custom IDs are fixed numbers. Every row must be specified explicitly on the look-and-feel
// and have exactly the listed ARGB.
TEST (OrvaneDefaultLookAndFeel, ColourTable)
{
    EXPECT_EQ (orvaneDefaultLookAndFeel::accentColourId, 0xd56d);
    EXPECT_EQ (orvaneDefaultLookAndFeel::accentColour2Id, 0xd56e);
    EXPECT_EQ (orvaneDefaultLookAndFeel::modulationRingColourId, 34);

    orvaneDefaultLookAndFeel lnf;
    // A plain LookAndFeel_V4 supplies JUCE's own values for the rows the framework leaves alone.
    juce::LookAndFeel_V4 jucesOwn;

    struct Row { const char* name; int id; juce::uint32 argb; };
    const Row table[] = {
        { "accent", orvaneDefaultLookAndFeel::accentColourId, 0xffffff00 },
        { "accent 2", orvaneDefaultLookAndFeel::accentColour2Id, 0xffffff00 },
        { "rotary fill", juce::Slider::rotarySliderFillColourId, 0x80ffff00 },
        { "popup highlight", juce::PopupMenu::highlightedBackgroundColourId, 0xffffff00 },
        { "label text", juce::Label::textColourId, 0xccffff00 },
        { "alert background", juce::AlertWindow::backgroundColourId, 0xff333333 },
        { "alert outline", juce::AlertWindow::outlineColourId, 0xff000000 },
        { "tooltip background", juce::TooltipWindow::backgroundColourId, 0xff333333 },
        { "tooltip text", juce::TooltipWindow::textColourId, 0xffffffff },
        { "button text on", juce::TextButton::textColourOnId, 0xffffff00 },
        { "button on", juce::TextButton::buttonOnColourId, 0xffffff00 },
        { "scrollbar thumb", juce::ScrollBar::thumbColourId, 0xffffff00 },
        { "scrollbar background", juce::ScrollBar::backgroundColourId, 0x66ffff00 },
        { "modulation ring", orvaneDefaultLookAndFeel::modulationRingColourId, 0xffffff00 },
        // JUCE's own values stay where the framework sets nothing.
        { "slider outline", juce::Slider::rotarySliderOutlineColourId,
          jucesOwn.findColour (juce::Slider::rotarySliderOutlineColourId).getARGB() },
        { "popup text", juce::PopupMenu::textColourId, jucesOwn.findColour (juce::PopupMenu::textColourId).getARGB() },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        EXPECT_TRUE (lnf.isColourSpecified (row.id));
        EXPECT_EQ (hex (lnf.findColour (row.id)), hex (juce::Colour (row.argb)));
    }
    // Built directly, with no plugin state, the look-and-feel has no state pointer.
    EXPECT_EQ (lnf.pluginState, nullptr);
}

// The processor's state owns a look-and-feel that points back at that same state.
TEST (OrvaneDefaultLookAndFeel, StateBuildsItWithItsPointer)
{
    TestProcessor processor;
    auto* lnf = processor.pluginState.lookAndFeel.get();
    ASSERT_NE (lnf, nullptr);
    EXPECT_EQ (lnf->pluginState, &processor.pluginState);
    EXPECT_EQ (hex (lnf->findColour (orvaneDefaultLookAndFeel::accentColourId)), hex (yellow));
}

// A 31 px knob (radius 10) is a ring with a pointer; from 32 px (radius 11) it is a pie segment.
TEST (OrvaneDefaultLookAndFeel, RotarySliderRingBelow32PixelsPieFrom32)
{
    orvaneDefaultLookAndFeel lnf;

    auto drawKnob = [&] (int size, bool enabled)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lnf);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5); // pointer and arc end straight up
        slider.setEnabled (enabled);
        slider.setBounds (0, 0, size, size);
        auto image = snapshotOver (slider, black);
        slider.setLookAndFeel (nullptr);
        return image;
    };

    // Fill 0x80ffff00 at alpha 0.8 over black: the ring and pointer are not brightened.
    const juce::Colour ring (0xffcccc00);
    const auto small = drawKnob (31, true); // centre (15.5, 15.5), ring radius 8, pointer up to radius 8
    EXPECT_TRUE (channelsNear (small.getPixelAt (15, 14), ring, 8)) << "pointer from the centre";
    EXPECT_TRUE (channelsNear (small.getPixelAt (15, 10), ring, 8)) << "pointer, straight up";
    EXPECT_TRUE (channelsNear (small.getPixelAt (15, 23), ring, 8)) << "ring, bottom";
    EXPECT_EQ (hex (small.getPixelAt (15, 25)), hex (black)) << "outside the ring";
    EXPECT_EQ (hex (small.getPixelAt (5, 15)), hex (black)) << "where a pie would be";

    // Pie: the fill at alpha 0.8 brightened by 0.2 (0xccffff2a), then the track at alpha 0x1a over it.
    const auto pie = drawKnob (32, true); // centre (16, 16), radii 7.7 to 11
    // At value 0.5 the arc runs from the lower left up to the top, so (6, 15) on the left lies in
    // the value arc and (25, 15) on the right only in the track.
    EXPECT_TRUE (channelsNear (pie.getPixelAt (6, 15), juce::Colour (0xffd1d123), 3))
        << "value arc, left: " << hex (pie.getPixelAt (6, 15));
    EXPECT_TRUE (channelsNear (pie.getPixelAt (25, 15), juce::Colour (0xff1a1a04), 2))
        << "track only, right: " << hex (pie.getPixelAt (25, 15));
    EXPECT_EQ (hex (pie.getPixelAt (15, 15)), hex (black)) << "no pointer in a pie";

    const auto disabledPie = drawKnob (32, false);
    EXPECT_TRUE (channelsNear (disabledPie.getPixelAt (6, 15), juce::Colour (0xff53533e), 3))
        << "disabled arc 0x80808080 with the track over it: " << hex (disabledPie.getPixelAt (6, 15));
    const auto disabledRing = drawKnob (31, false);
    // The disabled pointer is 0x80 grey at about half alpha over black, which gives 0x40 in each
    // channel.
    EXPECT_EQ (hex (disabledRing.getPixelAt (15, 10)), hex (juce::Colour (0xff404040)));
}

// The look-and-feel's own accent draws these parts, whatever a component sets on itself.
TEST (OrvaneDefaultLookAndFeel, ComponentAccentLeavesTheFrameworkPartsAlone)
{
    orvaneDefaultLookAndFeel lnf;

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Point<int> accentPixel;
        juce::uint32 expected;
    };

    // The corner pixel of the text button and of the toggle must match exactly. The toggle's on
    // outline 0xffffff55 is the accent brightened. For the combo box, (-1, -1) skips the exact
    // pixel check.
    const Case cases[] = {
        { "text button outline and text", []
          {
              auto b = std::make_unique<juce::TextButton> ("MMM");
              b->setSize (90, 30);
              return b;
          }, { 45, 0 }, 0xffffff00 },
        { "toggle outline (on: accent brightened by 0.5)", []
          {
              auto b = std::make_unique<juce::ToggleButton> ("On");
              b->setToggleState (true, juce::dontSendNotification);
              b->setSize (60, 24);
              return b;
          }, { 0, 12 }, 0xffffff55 },
        { "combo box text", []
          {
              auto box = std::make_unique<juce::ComboBox>();
              box->addItem ("MMMM", 1);
              box->setSelectedId (1, juce::dontSendNotification);
              box->setSize (120, 30);
              return box;
          }, { -1, -1 }, 0xffffff00 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto component = c.make();
        // A red accent set on the component: finding no reddish pixels and more than 20 yellowish
        // ones shows the look-and-feel's yellow is drawn instead.
        component->setColour (orvaneDefaultLookAndFeel::accentColourId, red);
        component->setLookAndFeel (&lnf);
        const auto image = snapshotOver (*component, black);

        EXPECT_EQ (countPixelsWhere (image, isReddish), 0);
        EXPECT_GT (countPixelsWhere (image, isYellowish), 20);
        if (c.accentPixel.x >= 0)
        {
            EXPECT_EQ (hex (image.getPixelAt (c.accentPixel.x, c.accentPixel.y)), hex (juce::Colour (c.expected)));
        }
        component->setLookAndFeel (nullptr);
    }

    {
        SCOPED_TRACE ("combo box label colour");
        juce::ComboBox box;
        box.setColour (orvaneDefaultLookAndFeel::accentColourId, red);
        box.setLookAndFeel (&lnf);
        box.setSize (120, 30);
        // The combo box's first child is its label. It must take the look-and-feel's yellow text,
        // fill the box, be centred and use a 14 px font.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (hex (label->findColour (juce::Label::textColourId)), hex (yellow));
        EXPECT_EQ (label->getBounds(), box.getLocalBounds());
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
        box.setLookAndFeel (nullptr);
    }

    {
        SCOPED_TRACE ("popup highlight");
        // The highlight begins one pixel in: (1, 1) is yellow while (0, 0) stays transparent.
        const auto item = drawPopupItem (lnf, 160, 48, false, true, true);
        EXPECT_EQ (hex (item.getPixelAt (1, 1)), hex (yellow));
        EXPECT_EQ (hex (item.getPixelAt (0, 0)), hex (defaultClear));
    }

    {
        SCOPED_TRACE ("corner resizer, hovered through the peer");
        PaintCountingWindow window { juce::Colours::black };
        window.setSize (100, 100);
        juce::ResizableCornerComponent resizer (&window, nullptr);
        resizer.setColour (orvaneDefaultLookAndFeel::accentColourId, red);
        resizer.setLookAndFeel (&lnf);
        resizer.setBounds (80, 80, 20, 20);
        window.addAndMakeVisible (resizer);
        window.setOpaque (true);
        window.setBounds (40, 40, 100, 100);
        // The window has to be on the desktop and painted before mouse events reach it through its
        // peer.
        showAndWaitForFirstPaint (window, juce::ComponentPeer::windowIsTemporary, "the resizer's window");
        PeerMouse mouse { true };

        // Idle, the resizer draws light grey and no yellow. Hovered, it draws yellow, and neither
        // red nor light grey.
        const auto idle = snapshotOver (resizer, black);
        EXPECT_GT (countPixels (idle, juce::Colours::lightgrey), 10);
        EXPECT_EQ (countPixelsWhere (idle, isYellowish), 0);

        // (90, 90) falls inside the resizer's bounds of 80 to 100 in the window.
        mouse.move (window, { 90.0f, 90.0f });
        drainMessages();
        ASSERT_TRUE (resizer.isMouseOver());
        const auto hovered = snapshotOver (resizer, black);
        EXPECT_GT (countPixels (hovered, yellow), 10);
        EXPECT_EQ (countPixelsWhere (hovered, isReddish), 0);
        EXPECT_EQ (countPixels (hovered, juce::Colours::lightgrey), 0);

        // Moves the mouse off the resizer before the window leaves the desktop.
        mouse.move (window, { 10.0f, 10.0f });
        drainMessages();
        window.removeFromDesktop();
        resizer.setLookAndFeel (nullptr);
    }
}

TEST (OrvaneDefaultLookAndFeel, HighlightedInactivePopupItemKeepsFullHighlightWithFadedText)
{
    orvaneDefaultLookAndFeel lnf;
    // One pixel in from each edge of the 160 × 48 item, keeping the scan inside the highlight.
    const auto inner = juce::Rectangle<int> (1, 1, 158, 46);

    const auto inactive = drawPopupItem (lnf, 160, 48, false, false, true);
    EXPECT_EQ (hex (inactive.getPixelAt (1, 1)), hex (yellow)) << "highlight at full alpha";
    // Black text at alpha 0.3 over yellow: 0.7 * 255 = 178 where a glyph covers a pixel fully.
    EXPECT_NEAR (darkestRed (inactive, inner), 178, 2);
    // Yellow and black both have no blue, so any blue pixel would mean the text was drawn in some
    // other colour.
    EXPECT_EQ (countPixelsWhere (inactive, [] (juce::Colour c) { return c.getBlue() > 0; }), 0) << "text is black";

    const auto active = drawPopupItem (lnf, 160, 48, false, true, true);
    EXPECT_LE (darkestRed (active, inner), 2) << "an active item's text is opaque black";
}

TEST (OrvaneDefaultLookAndFeel, SeparatorIsAsHighAsAnItem)
{
    orvaneDefaultLookAndFeel lnf;
    int itemWidth = 0, itemHeight = 0, separatorWidth = 0, separatorHeight = 0;
    // Items and separators are both 48 high whatever the standard height passed in. An item is as
    // wide as its text in a 40 px font plus 96.
    lnf.getIdealPopupMenuItemSize ("Item", false, 17, itemWidth, itemHeight);
    lnf.getIdealPopupMenuItemSize ({}, true, 17, separatorWidth, separatorHeight);

    EXPECT_EQ (itemHeight, 48);
    EXPECT_EQ (separatorHeight, 48);
    EXPECT_EQ (itemWidth, juce::Font (40.0f).getStringWidth ("Item") + 96);

    // Drawn in a 48 px row: a dark line on row 23 and a light one on row 24, 5 px in from each side.
    const auto separator = drawPopupItem (lnf, 100, 48, true, true, false);
    EXPECT_EQ (hex (separator.getPixelAt (50, 23)), hex (juce::Colour (0x33000000)));
    EXPECT_TRUE (channelsNear (separator.getPixelAt (50, 24), juce::Colour (0x66ffffff), 1))
        << hex (separator.getPixelAt (50, 24));
    // Rows 22 and 25 stay clear, as do columns 4 and 95: the line is inset 5 px, from 5 to 100 - 5
    // = 95.
    EXPECT_EQ (hex (separator.getPixelAt (50, 22)), hex (defaultClear));
    EXPECT_EQ (hex (separator.getPixelAt (50, 25)), hex (defaultClear));
    EXPECT_EQ (hex (separator.getPixelAt (4, 23)), hex (defaultClear));
    EXPECT_EQ (hex (separator.getPixelAt (95, 23)), hex (defaultClear));
}

TEST (OrvaneDefaultLookAndFeel, HeldAndDisabledToggles)
{
    orvaneDefaultLookAndFeel lnf;
    juce::Component parent;
    parent.setSize (60, 24);

    // The outline is read on the left edge (0, 12) and the top edge (30, 0). It is grey when off,
    // brightened accent when on, plain accent while held, and half alpha when disabled, either on
    // the toggle or through its parent.
    struct Case { const char* name; bool on; bool held; bool disabled; bool parentDisabled; juce::uint32 outline; };
    const Case cases[] = {
        { "off", false, false, false, false, 0xff808080 },
        { "on", true, false, false, false, 0xffffff55 },
        { "held off", false, true, false, false, 0xffffff00 },
        { "held on", true, true, false, false, 0xffffff00 },
        { "disabled off", false, false, true, false, 0x80808080 },
        { "disabled on", true, false, true, false, 0x80ffff55 },
        { "parent disabled", true, false, false, true, 0x80ffff55 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton toggle ("Toggle");
        toggle.setLookAndFeel (&lnf);
        toggle.setToggleState (c.on, juce::dontSendNotification);
        toggle.setBounds (0, 0, 60, 24);
        parent.addAndMakeVisible (toggle);
        toggle.setEnabled (! c.disabled);
        // A disabled parent makes the toggle report itself disabled, so it draws like a disabled
        // toggle.
        parent.setEnabled (! c.parentDisabled);
        if (c.held)
            toggle.setState (juce::Button::buttonDown);

        const auto image = snapshotOver (toggle, defaultClear);
        // Read back through premultiplied storage: half-alpha channels may be 2 off.
        EXPECT_TRUE (channelsNear (image.getPixelAt (0, 12), juce::Colour (c.outline), 2)) << hex (image.getPixelAt (0, 12));
        EXPECT_TRUE (channelsNear (image.getPixelAt (30, 0), juce::Colour (c.outline), 2)) << hex (image.getPixelAt (30, 0));
        EXPECT_EQ (image.getPixelAt (0, 12).getAlpha(), juce::Colour (c.outline).getAlpha());
        // The text keeps its own colour at full alpha, enabled or not.
        EXPECT_GT (countPixels (image, juce::Colours::white, 0, { 2, 2, 56, 20 }), 5);

        // Resets the shared parent so that the next case starts enabled and empty.
        parent.removeChildComponent (&toggle);
        parent.setEnabled (true);
        toggle.setLookAndFeel (nullptr);
    }
}
} // namespace orvane_default_look_and_feel_test
