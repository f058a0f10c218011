/*
 * Tests an image toggle button shown in a control window that uses the default look-and-feel,
 * driven by a peer mouse. Each test shows a fresh button, presses, hovers, drags or disables it,
 * then checks its toggle state, its text, the listener's click count, or pixels read back from a
 * snapshot of the window. The fixture sets the look-and-feel on the host before any button is
 * shown. Its destructor detaches whatever children are left before it clears that look-and-feel
 * again.
 */
#include "orvaneDefaultLookAndFeel.h"
#include "ImageToggleButton.h"
#include "MessagePump.h"
#include "ControlWindow.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

namespace image_toggle_button_test
{
namespace
{
using orvane::ImageToggleButton;
using Mods = juce::ModifierKeys;
using namespace orvane::test::buttons;


// Three distinct opaque colours, one per image, so that a single sampled pixel tells which image
// the button drew.
const juce::Colour onColour (0xff20c040), offColour (0xffc02020), overColour (0xff2040c0);
// The colour the tests expect wherever the button leaves the window's own background showing.
const auto buttonBackground = juce::Colour (0xff2a2a30);

// A solid 8 x 8 picture, so any pixel the drawn image covers reads back as exactly that colour,
// whatever the scaling.
juce::Image solidImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 8, 8, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// Counts buttonClicked calls, so a test can check how many presses the button announced.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

class ImageToggleButtonTest : public ::testing::Test
{
protected:
    // Set on the host rather than on each button, so every button shown in the window inherits it.
    ImageToggleButtonTest() { window.host().setLookAndFeel (&lookAndFeel); }
    ~ImageToggleButtonTest() override
    {
        // Children go first, so no button is still attached when the host's look-and-feel is
        // cleared and the lookAndFeel member is destroyed after this body.
        window.host().removeAllChildren();
        window.host().setLookAndFeel (nullptr);
    }

    // The button as the window shows it, buttonBackground included.
    juce::Image look (const juce::Component& button)
    {
        // The button's bounds are in its parent's coordinates, so they are mapped into the host's
        // space. This keeps the snapshot on the button even when it sits inside another component,
        // as in the disabled test. Pixel (x, y) of the result is then button-local.
        return window.host().createComponentSnapshot (window.host().getLocalArea (button.getParentComponent(), button.getBounds()),
                                                     true, 1.0f);
    }

    orvane::orvaneDefaultLookAndFeel lookAndFeel;
    orvane::test::ControlWindow window;
    orvane::test::PeerMouse mouse { true };
};

// A bare button starts off, labelled "Off", drags itself, counts as a button rather than a slider,
// and uses the look-and-feel until images are given.
TEST_F (ImageToggleButtonTest, ConstructionMatchesTheFrameworkDefaults)
{
    ImageToggleButton button;
    EXPECT_EQ (button.getButtonText(), "Off");
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.dragComponent, &button);
    EXPECT_TRUE (button.isButtonLike);
    EXPECT_FALSE (button.isSliderLike);
    EXPECT_TRUE (button.useDefaultDrawing);
    EXPECT_EQ (button.imageInsetX, 0);
    EXPECT_EQ (button.imageInsetY, 0);
    EXPECT_FALSE (button.autoOnOffText);
    EXPECT_FALSE (button.pressed);
}

// The state flips when the mouse goes down, not when it is released. The flag `pressed` is true
// only while the mouse is held.
TEST_F (ImageToggleButtonTest, APressTogglesAtMouseDownAndTheTextFollows)
{
    ImageToggleButton button;
    button.setAutoOnOffText (true);
    window.show (button, { 20, 20, 60, 24 });
    ClickCounter counter;
    button.addListener (&counter);

    const struct
    {
        bool on;
        const char* text;
    } presses[] = { { true, "On" }, { false, "Off" }, { true, "On" } };

    // Three presses in a row: each one flips the state and sets the text before release, and
    // release leaves the state as it is.
    for (const auto& p : presses)
    {
        mouse.press (window.host(), window.centreOf (button));
        EXPECT_EQ (button.getToggleState(), p.on);
        EXPECT_EQ (button.getButtonText(), p.text);
        EXPECT_TRUE (button.pressed);
        mouse.release();
        EXPECT_EQ (button.getToggleState(), p.on);
        EXPECT_FALSE (button.pressed);
    }
    // One click is announced per press, three in all.
    EXPECT_EQ (counter.clicks, 3);

    // A state set from elsewhere with a notification (as a bound parameter does) sets the text too.
    button.setToggleState (false, juce::sendNotification);
    EXPECT_EQ (button.getButtonText(), "Off");
    button.removeListener (&counter);
}

struct PopupCase
{
    const char* name;
    Mods mods;
    bool startsOn;
};

// Right clicks and ctrl clicks are treated as menu gestures and leave the button alone, even when
// followed by a drag or a double click.
TEST_F (ImageToggleButtonTest, APopupMenuClickDoesNothing)
{
    const PopupCase cases[] = {
        { "right click on an off button", rightButton, false },
        { "right click on an on button", rightButton, true },
        { "ctrl click", ctrlLeft, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageToggleButton button;
        // Sets the flag directly, with no setter call.
        button.autoOnOffText = true;
        button.setToggleState (c.startsOn, juce::dontSendNotification);
        window.show (button, { 20, 20, 60, 24 });
        ClickCounter counter;
        button.addListener (&counter);

        const auto centre = window.centreOf (button);
        mouse.press (window.host(), centre, c.mods.getRawFlags());
        // A menu press does not count as holding the button down.
        EXPECT_FALSE (button.pressed);
        // A small drag after such a press must not put the button into its down state either.
        mouse.dragTo (window.host(), centre.translated (3, 1));
        EXPECT_NE (button.getState(), juce::Button::buttonDown);
        mouse.release();
        mouse.doubleClick (window.host(), centre, c.mods.getRawFlags());

        EXPECT_EQ (button.getToggleState(), c.startsOn);
        EXPECT_EQ (counter.clicks, 0);
        // The text stays "Off" even for a button that starts on, because the state was set with
        // dontSendNotification and the text only follows notified changes.
        EXPECT_EQ (button.getButtonText(), "Off");
        button.removeListener (&counter);
    }
}

struct ImageCase
{
    const char* name;
    bool startsOn;
    bool overImage;
    bool mouseOver;
    bool pressOnce;    // press and keep the button down
    juce::Colour expected;
};

// The over image shows only for an off button under the mouse; with no over image, the off image
// is used. A held button shows the state it has already flipped to.
TEST_F (ImageToggleButtonTest, TheImageFollowsStateHoverAndPress)
{
    const ImageCase cases[] = {
        { "off", false, true, false, false, offColour },
        { "off under the mouse", false, true, true, false, overColour },
        { "off under the mouse, no over image", false, false, true, false, offColour },
        { "on", true, true, false, false, onColour },
        { "on under the mouse", true, true, true, false, onColour },
        { "pressed off from on", true, true, true, true, offColour },
        { "pressed on from off", false, true, true, true, onColour },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ImageToggleButton button;
        button.setImages (solidImage (onColour), solidImage (offColour), c.overImage ? solidImage (overColour) : juce::Image());
        EXPECT_FALSE (button.useDefaultDrawing);
        button.setToggleState (c.startsOn, juce::dontSendNotification);
        window.show (button, { 20, 20, 40, 40 });

        // A pressed case keeps the mouse down while the pixel is read; the others either hover or
        // move the mouse out.
        if (c.pressOnce)
            mouse.press (window.host(), window.centreOf (button));
        else if (c.mouseOver)
            mouse.move (window.host(), window.centreOf (button));
        else
            mouse.leave (window.host());

        // (20, 20) is the centre of the 40 x 40 button.
        EXPECT_EQ (look (button).getPixelAt (20, 20).getARGB(), c.expected.getARGB());

        if (c.pressOnce)
            mouse.release();
        // Move the mouse out, so the next case starts with nothing hovered.
        mouse.leave (window.host());
    }
}

TEST_F (ImageToggleButtonTest, OneImageForEveryStateIsTintedOnlyWhenOffUnderTheMouse)
{
    // LookAndFeel_V4's toggle text colour is white: darkened by 0.4 it is 0xb6, laid at alpha 0x1a over white.
    const auto white = solidImage (juce::Colours::white);
    const struct
    {
        bool on;
        bool over;
        int channel;
    } cases[] = { { false, false, 255 }, { false, true, 247 }, { true, true, 255 }, { true, false, 255 } };

    for (const auto& c : cases)
    {
        ImageToggleButton button;
        button.setImages (white, white, white);
        button.setToggleState (c.on, juce::dontSendNotification);
        window.show (button, { 20, 20, 40, 40 });
        c.over ? mouse.move (window.host(), window.centreOf (button)) : mouse.leave (window.host());
        // A tolerance of 1 allows for rounding in the blend.
        EXPECT_NEAR (look (button).getPixelAt (20, 20).getRed(), c.channel, 1) << "on " << c.on << " over " << c.over;
        mouse.leave (window.host());
    }
}

// Insets of 5 and 2 on a 40 x 30 button put the image in columns 5 to 34 (40 - 5 = 35 is the first
// column outside) and rows 2 to 27. The pixels just beyond each edge show the background.
TEST_F (ImageToggleButtonTest, ImagesAreDrawnInsideTheirInsets)
{
    ImageToggleButton button;
    button.setImages (solidImage (onColour), solidImage (offColour), {});
    button.setImageInsets (5, 2);
    window.show (button, { 20, 20, 40, 30 });
    const auto image = look (button);

    EXPECT_EQ (image.getPixelAt (4, 15).getARGB(), buttonBackground.getARGB());
    EXPECT_EQ (image.getPixelAt (5, 15).getARGB(), offColour.getARGB());
    EXPECT_EQ (image.getPixelAt (34, 15).getARGB(), offColour.getARGB());
    EXPECT_EQ (image.getPixelAt (35, 15).getARGB(), buttonBackground.getARGB());
    EXPECT_EQ (image.getPixelAt (20, 1).getARGB(), buttonBackground.getARGB());
    EXPECT_EQ (image.getPixelAt (20, 2).getARGB(), offColour.getARGB());
    EXPECT_EQ (image.getPixelAt (20, 27).getARGB(), offColour.getARGB());
    EXPECT_EQ (image.getPixelAt (20, 28).getARGB(), buttonBackground.getARGB());
}

struct DisabledCase
{
    const char* name;
    bool images;
    bool parentDisabled;
    bool veiled;
};

// The half-dark veil is drawn only on buttons that draw images. A disabled parent veils them just
// as disabling the button itself does.
TEST_F (ImageToggleButtonTest, OnlyADisabledImageButtonIsVeiled)
{
    const DisabledCase cases[] = {
        { "image button disabled", true, false, true },
        { "image button in a disabled parent", true, true, true },
        { "look-and-feel button disabled", false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        ImageToggleButton button;
        if (c.images)
            button.setImages (solidImage (onColour), solidImage (offColour), {});
        // With no text, only the fill shows at the sampled points.
        button.setButtonText ({});
        window.show (parent, { 10, 10, 100, 100 });
        parent.addAndMakeVisible (button);
        button.setBounds (10, 10, 60, 30);
        (c.parentDisabled ? static_cast<juce::Component&> (parent) : button).setEnabled (false);

        const auto image = look (button);
        // An image button that was never toggled shows its off image; a look-and-feel button
        // leaves the background there.
        const auto fill = c.images ? offColour : buttonBackground;
        // Inside the veil (from 3 px in, corners rounded by 5), and the 3 px border left alone.
        const auto centre = image.getPixelAt (50, 15);
        // Column 1 lies in the 3 px border, which keeps its plain fill in every case.
        EXPECT_EQ (image.getPixelAt (1, 15).getARGB(), fill.getARGB());
        if (c.veiled)
        {
            // The veil halves each channel, so red and green come out near half the fill's.
            EXPECT_NEAR (centre.getRed(), fill.getRed() / 2, 1);
            EXPECT_NEAR (centre.getGreen(), fill.getGreen() / 2, 1);
        }
        else
        {
            EXPECT_EQ (centre.getARGB(), fill.getARGB());
        }
    }
}

// A look-and-feel button is tinted under the mouse whether it is on or off, unlike an image
// button, which is tinted only when off.
TEST_F (ImageToggleButtonTest, ALookAndFeelButtonUnderTheMouseIsTintedWhateverItsState)
{
    // A point the look-and-feel leaves empty: the tint alone shows there.
    const struct
    {
        bool on;
        bool over;
        bool tinted;
    } cases[] = { { false, false, false }, { false, true, true }, { true, true, true }, { true, false, false } };

    for (const auto& c : cases)
    {
        ImageToggleButton button;
        button.setButtonText ({});
        button.setToggleState (c.on, juce::dontSendNotification);
        window.show (button, { 20, 20, 80, 30 });
        c.over ? mouse.move (window.host(), window.centreOf (button)) : mouse.leave (window.host());
        // (70, 15) is near the right end of the 80 x 30 button, where nothing else is drawn.
        const auto pixel = look (button).getPixelAt (70, 15);
        // White darkened by 0.4 (0xb6) at alpha 0x1a over 0x2a2a30 gives 0x37.
        EXPECT_EQ (pixel.getRed(), c.tinted ? 0x37 : 0x2a) << "on " << c.on << " over " << c.over;
        mouse.leave (window.host());
    }
}
} // namespace
} // namespace image_toggle_button_test
