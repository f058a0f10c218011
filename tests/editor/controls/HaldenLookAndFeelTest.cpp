/*
 * Checks the product's HaldenLookAndFeel in four ways: its colour table, its installation by the
 * processor, its font sizes and menu row heights, and a slider popup font that follows the editor
 * scale. Pixel checks then cover how it draws toggles, text buttons, combo box labels, bar sliders
 * and tooltips. Pictures are taken over a fully transparent background, so undrawn pixels read
 * back as haldenClear. Colours are compared as hex strings so that a failure prints both values.
 */
#include "HaldenLookAndFeel.h"
#include "LookAndFeelDrawing.h"
#include "OrvaneEqAudioProcessor.h"
#include "TestProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

using orvane::orvaneDefaultLookAndFeel;
namespace halden_look_and_feel_test
{
using namespace orvane::test;

namespace
{
// The accent the product's look-and-feel sets, as the colour table below checks.
const juce::Colour yellowgreen (0xff9acd32);
// Background for every picture; any pixel still equal to it was not drawn.
const juce::Colour haldenClear (0x00000000);

// Draws an 80 by 30 toggle button. A held button is put into the down state directly, without a
// mouse, and the look-and-feel is removed before the button is destroyed.
juce::Image drawToggle (HaldenLookAndFeel& lnf, bool on, bool held, bool enabled)
{
    juce::ToggleButton toggle ("Band");
    toggle.setLookAndFeel (&lnf);
    toggle.setToggleState (on, juce::dontSendNotification);
    toggle.setEnabled (enabled);
    toggle.setBounds (0, 0, 80, 30);
    if (held)
        toggle.setState (juce::Button::buttonDown);
    auto image = snapshotOver (toggle, haldenClear);
    toggle.setLookAndFeel (nullptr);
    return image;
}

// Equal only with the same bounds and every pixel the same; it stops at the first difference.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (HaldenLookAndFeel, ColourTable)
{
    HaldenLookAndFeel lnf;

    struct Row { const char* name; int id; juce::uint32 argb; };
    // The last three rows are framework defaults, which the product look-and-feel passes through
    // unchanged.
    const Row table[] = {
        { "accent", orvaneDefaultLookAndFeel::accentColourId, 0xff9acd32 },
        { "accent 2", orvaneDefaultLookAndFeel::accentColour2Id, 0x00000000 },
        { "popup background", juce::PopupMenu::backgroundColourId, 0xcc2a2a2a },
        { "scrollbar thumb", juce::ScrollBar::thumbColourId, 0xff9acd32 },
        { "scrollbar background", juce::ScrollBar::backgroundColourId, 0x669acd32 },
        { "tooltip text", juce::TooltipWindow::textColourId, 0xff9acd32 },
        { "tooltip background", juce::TooltipWindow::backgroundColourId, 0xff484848 },
        { "bubble background", juce::BubbleComponent::backgroundColourId, 0xff484848 },
        { "bubble outline", juce::BubbleComponent::outlineColourId, 0xff000000 },
        { "rotary outline", juce::Slider::rotarySliderOutlineColourId, 0xff808080 },
        { "button on", juce::TextButton::buttonOnColourId, 0xff9acd32 },
        { "toggle text", juce::ToggleButton::textColourId, 0xffffffff },
        { "label text", juce::Label::textColourId, 0xcc9acd32 },
        { "keyboard white note", juce::MidiKeyboardComponent::whiteNoteColourId, 0xfffffff0 },
        { "tooltip outline", juce::TooltipWindow::outlineColourId, 0xffffffff },
        { "rotary fill", juce::Slider::rotarySliderFillColourId, 0xff9acd32 },
        { "text editor background", juce::TextEditor::backgroundColourId, 0x00000000 },
        { "text editor outline", juce::TextEditor::outlineColourId, 0x00000000 },
        { "button (set twice, the later wins)", juce::TextButton::buttonColourId, 0xff2a2a2a },
        { "modulation ring", orvaneDefaultLookAndFeel::modulationRingColourId, 0xff9acd32 },
        // The framework's values where the product sets nothing.
        { "popup highlight", juce::PopupMenu::highlightedBackgroundColourId, 0xffffff00 },
        { "button text on", juce::TextButton::textColourOnId, 0xffffff00 },
        { "alert background", juce::AlertWindow::backgroundColourId, 0xff333333 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (hex (lnf.findColour (row.id)), hex (juce::Colour (row.argb)));
    }
}

TEST (HaldenLookAndFeel, ProcessorInstallsItWithItsState)
{
    OrvaneEqAudioProcessor processor;
    // The cast gives null unless the installed look-and-feel is the product's own.
    auto* lnf = dynamic_cast<HaldenLookAndFeel*> (processor.pluginState.lookAndFeel.get());
    ASSERT_NE (lnf, nullptr);
    // The look-and-feel points back at the processor's state, where the scale test below shows it
    // reading uiRatio.
    EXPECT_EQ (lnf->pluginState, &processor.pluginState);

    // Installed before double-click reset is cleared: the band parameters have it off, bypass keeps it.
    EXPECT_FALSE (processor.pluginState.findParameter ("EQ-Bandwidth1")->doubleClickReset.load());
    EXPECT_TRUE (processor.pluginState.findParameter ("bypass")->doubleClickReset.load());

    TestProcessor frameworkOnly;
    // A processor built on the framework alone gets some other look-and-feel, or none.
    EXPECT_EQ (dynamic_cast<HaldenLookAndFeel*> (frameworkOnly.pluginState.lookAndFeel.get()), nullptr);
}

TEST (HaldenLookAndFeel, FontsAndMenuRows)
{
    HaldenLookAndFeel lnf;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;

    // Button text does not grow in step with the button: 20 pixels give a 14 pixel font, but 60
    // give 30.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 20).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 60).getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 50.0f);
    juce::ScrollBar bar (true);
    EXPECT_EQ (lnf.getMinimumScrollbarThumbSize (bar), 30);

    int width = 0, itemHeight = 0, separatorHeight = 0;
    // width is shared by both calls, and only the heights are compared. At a standard height of
    // 17, a separator row is as tall as an item row, 36 pixels.
    lnf.getIdealPopupMenuItemSize ("Peak", false, 17, width, itemHeight);
    lnf.getIdealPopupMenuItemSize ({}, true, 17, width, separatorHeight);
    EXPECT_EQ (itemHeight, 36);
    EXPECT_EQ (separatorHeight, 36);
}

TEST (HaldenLookAndFeel, SliderPopupFontFollowsTheEditorScale)
{
    TestProcessor processor;
    HaldenLookAndFeel lnf;
    juce::Slider slider;

    // Heights are 26 times uiRatio rounded down, so 0.55 gives 14.3 and then 14. With no ratio the
    // font is 0.1 high.
    struct Case { const char* name; juce::var ratio; float height; };
    const Case cases[] = {
        { "full size", 1.0, 26.0f },
        { "half size", 0.5, 13.0f },
        { "rounded down", 0.55, 14.0f }, // 14.3
        { "absent", juce::var(), 0.1f },
    };

    // The state is reached through this pointer; each case sets or removes uiRatio on it before
    // asking for the font.
    lnf.pluginState = &processor.pluginState;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.ratio.isVoid())
            processor.pluginState.properties.remove ("uiRatio");
        else
            processor.pluginState.properties.set ("uiRatio", c.ratio);

        const auto font = lnf.getSliderPopupFont (slider);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_TRUE (font.isBold());
    }

    // With no state at all, the height is the same 0.1 as with no ratio.
    lnf.pluginState = nullptr;
    EXPECT_FLOAT_EQ (lnf.getSliderPopupFont (slider).getHeight(), 0.1f) << "no state, no scale";
}

TEST (HaldenLookAndFeel, ToggleIsFilledWhenOnOutlinedWhenOff)
{
    HaldenLookAndFeel lnf;
    // The accent is a bright colour, and the on toggle below draws black text on it.
    EXPECT_NEAR (yellowgreen.getPerceivedBrightness(), 0.73f, 0.01f);

    const auto on = drawToggle (lnf, true, false, true);
    // The fill covers (2,2) to (77,27) and leaves the pixels beyond it clear at (1,1) and (78,28).
    EXPECT_EQ (hex (on.getPixelAt (2, 2)), hex (yellowgreen));
    EXPECT_EQ (hex (on.getPixelAt (77, 27)), hex (yellowgreen));
    EXPECT_EQ (hex (on.getPixelAt (1, 1)), hex (haldenClear));
    EXPECT_EQ (hex (on.getPixelAt (78, 28)), hex (haldenClear));
    EXPECT_GT (countPixels (on, juce::Colours::black, 0, { 2, 2, 76, 26 }), 5) << "black text on yellowgreen";
    EXPECT_EQ (countPixels (on, juce::Colours::white, 40), 0);

    const auto off = drawToggle (lnf, false, false, true);
    // Off is a 1 pixel outline at x 1 and y 28, with clear pixels on both sides of it at x 0 and x
    // 2.
    EXPECT_EQ (hex (off.getPixelAt (1, 15)), hex (juce::Colour (0xff2a2a2a)));
    EXPECT_EQ (hex (off.getPixelAt (40, 28)), hex (juce::Colour (0xff2a2a2a)));
    EXPECT_EQ (hex (off.getPixelAt (0, 15)), hex (haldenClear));
    EXPECT_EQ (hex (off.getPixelAt (2, 15)), hex (haldenClear));
    EXPECT_GT (countPixels (off, juce::Colours::white, 0, { 2, 2, 76, 26 }), 5) << "white text";

    // Held and disabled toggles are drawn as they are at rest.
    EXPECT_TRUE (sameImage (drawToggle (lnf, true, true, true), on));
    EXPECT_TRUE (sameImage (drawToggle (lnf, true, false, false), on));
    EXPECT_TRUE (sameImage (drawToggle (lnf, false, true, true), off));
    EXPECT_TRUE (sameImage (drawToggle (lnf, false, false, false), off));

    // A dark on-colour set on the button turns the text white.
    juce::ToggleButton dark ("Band");
    dark.setLookAndFeel (&lnf);
    // An on-colour set on the button replaces the accent in the fill, as the pixel at (2,2) shows.
    dark.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff203040));
    dark.setToggleState (true, juce::dontSendNotification);
    dark.setBounds (0, 0, 80, 30);
    const auto darkImage = snapshotOver (dark, haldenClear);
    EXPECT_EQ (hex (darkImage.getPixelAt (2, 2)), hex (juce::Colour (0xff203040)));
    EXPECT_GT (countPixels (darkImage, juce::Colours::white, 0, { 2, 2, 76, 26 }), 5);
    dark.setLookAndFeel (nullptr);
}

TEST (HaldenLookAndFeel, TextButtonsAreTextOnlyInTheChosenAccent)
{
    HaldenLookAndFeel lnf;
    const auto visible = [] (juce::Colour c) { return c.getAlpha() > 0x40; };
    // isAccent accepts visible pixels whose green is above their red, which holds for yellowgreen
    // but not for the red set on the button.
    const auto isAccent = [] (juce::Colour c) { return c.getAlpha() > 0x40 && c.getGreen() > c.getRed(); };

    juce::TextButton plain ("Save");
    plain.setLookAndFeel (&lnf);
    // The red set on the button is not used: the text comes out in yellowgreen, and every visible
    // pixel passes isAccent.
    plain.setColour (orvaneDefaultLookAndFeel::accentColourId, juce::Colours::red);
    plain.setBounds (0, 0, 100, 30);
    const auto image = snapshotOver (plain, haldenClear);
    EXPECT_EQ (hex (image.getPixelAt (50, 0)), hex (haldenClear)) << "no outline";
    EXPECT_EQ (hex (image.getPixelAt (2, 15)), hex (haldenClear)) << "no face";
    EXPECT_GT (countPixels (image, yellowgreen), 5);
    EXPECT_EQ (countPixelsWhere (image, isAccent), countPixelsWhere (image, visible));

    // "Colour2" picks accent 2, transparent until a scheme sets it.
    juce::TextButton second ("Save");
    second.setLookAndFeel (&lnf);
    second.getProperties().set ("Colour2", true);
    second.setBounds (0, 0, 100, 30);
    // Nothing visible is drawn, because accent 2 is transparent in the colour table.
    EXPECT_EQ (countPixelsWhere (snapshotOver (second, haldenClear), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);

    juce::ComboBox box;
    box.getProperties().set ("Colour2", true);
    box.setLookAndFeel (&lnf);
    box.setSize (100, 30);
    // The combo box's first child is its label; under Colour2 the label's text takes accent 2,
    // fully clear here, at a 20 pixel font.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (hex (label->findColour (juce::Label::textColourId)), hex (haldenClear));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 20.0f);

    box.getProperties().remove ("Colour2");
    box.lookAndFeelChanged(); // builds a new label
    label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (hex (label->findColour (juce::Label::textColourId)), hex (yellowgreen));

    box.setLookAndFeel (nullptr);
    second.setLookAndFeel (nullptr);
    plain.setLookAndFeel (nullptr);
}

TEST (HaldenLookAndFeel, BarSliderInTheComponentAccent)
{
    HaldenLookAndFeel lnf;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // Unlike the text buttons, the bar takes the accent set on the slider itself.
    slider.setColour (orvaneDefaultLookAndFeel::accentColourId, juce::Colour (0xff0000ff)); // a bar follows its component

    auto drawBar = [&] (bool enabled)
    {
        slider.setEnabled (enabled);
        return drawPicture (100, 20, haldenClear, [&] (juce::Graphics& g)
        {
            // A value of 50 in a range of 0 to 100 puts the end of the bar at x 50 of the 100
            // pixel width.
            lnf.drawLinearSlider (g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearBar, slider);
        });
    };

    const auto bar = drawBar (true);
    // The bar is the slider's accent at alpha 0xcc, within 12 per channel, and shaded lighter at
    // the top than at the bottom.
    EXPECT_TRUE (channelsNear (bar.getPixelAt (10, 10), juce::Colour (0xcc0000ff), 12)) << hex (bar.getPixelAt (10, 10));
    EXPECT_GT (bar.getPixelAt (10, 1).getBrightness(), bar.getPixelAt (10, 18).getBrightness()) << "lighter at the top";
    // A mark 0.2 darker is drawn at the value's position; to the right of it, at x 60, nothing is
    // drawn.
    EXPECT_TRUE (channelsNear (bar.getPixelAt (50, 10), juce::Colour (0xcc0000ff).darker (0.2f), 1)) << "position mark";
    EXPECT_EQ (hex (bar.getPixelAt (60, 10)), hex (haldenClear));

    const auto disabled = drawBar (false);
    // A disabled bar ends up near half saturation, against the full saturation of the blue accent.
    EXPECT_NEAR (disabled.getPixelAt (10, 10).getSaturation(), 0.5f, 0.05f);
}

TEST (HaldenLookAndFeel, TooltipOpensAwayFromTheNearerEdges)
{
    HaldenLookAndFeel lnf;
    const juce::String tip ("Drag to move the band");
    const auto layout = lnf.layoutTooltipText (tip, juce::Colours::black);
    // The expected size is the text layout grown by 14 pixels across and 6 pixels down.
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);
    ASSERT_GT (w, 20);
    ASSERT_GT (h, 10);

    struct Case { const char* name; juce::Rectangle<int> parent; juce::Point<int> mouse; juce::Rectangle<int> expected; };
    // Near the top left the tip opens 24 right of and 20 below the mouse; past the middle it opens
    // 12 left of and 16 above it, and at exactly the centre, (500,400), it still opens right and
    // below. Halves are measured within the parent, so 3800 is 1880 into the second screen. In
    // pushed inside, x 140 is left of 150, so the tip would start at 164, but it is moved to 300 -
    // w to stay inside.
    const Case cases[] = {
        { "bottom right", { 0, 0, 1000, 800 }, { 900, 700 }, { 900 - 12 - w, 700 - 16 - h, w, h } },
        { "top left", { 0, 0, 1000, 800 }, { 100, 100 }, { 124, 120, w, h } },
        { "at the centre", { 0, 0, 1000, 800 }, { 500, 400 }, { 524, 420, w, h } },
        { "second screen, bottom right", { 1920, 0, 1920, 1080 }, { 3800, 1000 }, { 3800 - 12 - w, 1000 - 16 - h, w, h } },
        { "kept inside", { 0, 0, 1000, 800 }, { 990, 795 }, { 990 - 12 - w, 795 - 16 - h, w, h } },
        { "pushed inside", { 0, 0, 300, 800 }, { 140, 795 }, { 300 - w, 795 - 16 - h, w, h } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bounds = lnf.getTooltipBounds (tip, c.mouse, c.parent);
        EXPECT_EQ (bounds.toString(), c.expected.toString());
        // Every result must lie wholly inside the parent.
        EXPECT_TRUE (c.parent.contains (bounds));
    }

    // Drawn: grey box, white outline, yellowgreen text.
    const auto image = drawPicture (w, h, haldenClear, [&] (juce::Graphics& g) { lnf.drawTooltip (g, tip, w, h); });
    EXPECT_EQ (hex (image.getPixelAt (w / 2, 0)), hex (juce::Colours::white));
    EXPECT_EQ (hex (image.getPixelAt (0, h / 2)), hex (juce::Colours::white));
    // The grey fill starts 2 pixels in from the edge, and the corner pixel is mostly transparent.
    EXPECT_EQ (hex (image.getPixelAt (2, h / 2)), hex (juce::Colour (0xff484848)));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x80) << "rounded corner";
    // The text is searched for 3 pixels inside the edges, away from the outline.
    EXPECT_GT (countPixels (image, yellowgreen, 0, image.getBounds().reduced (3)), 5);
}
} // namespace halden_look_and_feel_test
