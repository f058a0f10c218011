/*
 * Tests a rotary knob built on a slider, shown in a control window with the default look-and-feel
 * and driven by a peer mouse. The tests cover its defaults; which mouse gestures drag it or reset
 * it; the veil drawn when it is disabled; and a modulation ring that a timer draws into the knob's
 * overlay image from a watched float. They also cover what that timer costs in repaints, how a
 * filmstrip picks its frame from the value, and how a spring brings the knob back after a drag.
 * Timer ticks and posted messages are pumped before any result is checked.
 */
#include "orvaneDefaultLookAndFeel.h"
#include "Knob.h"
#include "MessagePump.h"
#include "ControlWindow.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knob_test
{
namespace
{
using orvane::Knob;
using orvane::test::drainMessages;
using orvane::test::pumpTimerTicks;
using orvane::test::pumpUntil;

// The knob's ring timer period, so pumpTimerTicks waits in whole ticks of that timer.
constexpr int knobTimerMs = Knob::ringIntervalMs;
using Mods = juce::ModifierKeys;
using namespace orvane::test::buttons;


// Counts value changes and drag starts and ends, to tell a real drag gesture from a rejected one.
struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++values; }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
    int values = 0, starts = 0, ends = 0;
};

// Counts paints while still drawing the knob normally, so tests can wait for a paint to have
// happened.
struct PaintCountingKnob : Knob
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Knob::paint (g);
    }
    int paints = 0;
};

/** Counts the repaints a component asks for itself, and paints it as usual. The window's own
    repaints do not reach it: its exposure, or another test process's window passing over it on
    the shared virtual display, which a count of paints took for the knob's. */
struct RepaintRequests : juce::CachedComponentImage
{
    // The component is held by reference and must outlive this object; the test below hands
    // ownership of this object to the knob itself.
    explicit RepaintRequests (juce::Component& c) : owner (c) {}
    // Paints the component straight through each time, with no cache, so every invalidation leads
    // to a real paint.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    int count = 0;
};

class KnobControlTest : public ::testing::Test
{
protected:
    KnobControlTest() { window.host().setLookAndFeel (&lookAndFeel); }
    ~KnobControlTest() override
    {
        window.host().removeAllChildren();
        window.host().setLookAndFeel (nullptr);
    }

    orvane::orvaneDefaultLookAndFeel lookAndFeel;
    orvane::test::ControlWindow window;
    orvane::test::PeerMouse mouse { true };
};

// A new knob is 60 x 60 with the range 0 to 1 and a step of 0.0001, a vertical-drag rotary with no
// text box. Its overlay is already allocated at the knob's size.
TEST_F (KnobControlTest, ConstructionMatchesTheFrameworkDefaults)
{
    Knob knob;
    EXPECT_EQ (knob.getWidth(), 60);
    EXPECT_EQ (knob.getHeight(), 60);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0001);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getName(), juce::String());
    EXPECT_TRUE (knob.overlay.isValid());
    EXPECT_EQ (knob.overlay.getBounds(), juce::Rectangle<int> (60, 60));
    EXPECT_EQ (knob.dragComponent, &knob);
    EXPECT_FALSE (knob.isButtonLike);
    EXPECT_TRUE (knob.isSliderLike);
    EXPECT_TRUE (knob.useDefaultDrawing);
    EXPECT_FALSE (knob.ringShown);

    // Resizing the knob reshapes the overlay to match.
    knob.setSize (36, 30);
    EXPECT_EQ (knob.overlay.getBounds(), juce::Rectangle<int> (36, 30));
}

// Each row starts at 0.5 and drags 50 px up (a fifth of JUCE's 250 px for the whole range); a row may first
// make an ordinary 25 px drag (to 0.6), so that the row's press follows a finished drag.
struct PressCase
{
    const char* name;
    Mods mods;
    bool locked;
    bool leftDragFirst;
    double expected;
    // How many drag starts and ends the row's press should report: 1 for an accepted drag, 0 for a
    // rejected one.
    int gestures;
};

// An accepted 50 px drag adds 0.2: from 0.5 to 0.7, or from 0.6 to 0.8 after the warm-up drag. Any
// other press leaves the value where it was.
TEST_F (KnobControlTest, OnlyAnUnlockedOrdinaryPressDragsTheKnob)
{
    const PressCase cases[] = {
        { "left drag", leftButton, false, false, 0.7, 1 },
        { "right drag", rightButton, false, false, 0.5, 0 },
        { "ctrl drag", ctrlLeft, false, false, 0.5, 0 },
        { "locked left drag", leftButton, true, false, 0.5, 0 },
        { "right drag after a left drag", rightButton, false, true, 0.6, 0 },
        { "ctrl drag after a left drag", ctrlLeft, false, true, 0.6, 0 },
        { "left drag after a left drag", leftButton, false, true, 0.8, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        window.show (knob, { 20, 20, 60, 60 });
        knob.setValue (0.5, juce::dontSendNotification);
        const auto centre = window.centreOf (knob);

        if (c.leftDragFirst)
            mouse.drag (window.host(), centre, centre.translated (0, -25), 5);

        // The lock is set after the warm-up drag, so it affects only the measured drag.
        knob.mouseLocked = c.locked;
        DragCounter counter;
        knob.addListener (&counter);
        mouse.drag (window.host(), centre, centre.translated (0, -50), 5, c.mods.getRawFlags());
        // Lets any posted notifications arrive before the counters are read.
        drainMessages();

        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (counter.starts, c.gestures);
        EXPECT_EQ (counter.ends, c.gestures);
        // The drag is made in 5 steps, and each step of an accepted drag changes the value once.
        EXPECT_EQ (counter.values, c.gestures == 0 ? 0 : 5);
        knob.removeListener (&counter);
    }
}

struct DoubleClickCase
{
    const char* name;
    Mods mods;
    bool twoClicks;
    double expected;
};

// A plain left double click, or a single alt click, returns the value to 0.25. Right clicks and
// ctrl clicks, double or not, leave it at 0.5.
TEST_F (KnobControlTest, DoubleClickReturnsToItsValueOnlyForAnOrdinaryClick)
{
    const DoubleClickCase cases[] = {
        { "left double click", leftButton, true, 0.25 },
        { "alt click", altLeft, false, 0.25 },
        { "right double click", rightButton, true, 0.5 },
        { "ctrl double click", ctrlLeft, true, 0.5 },
        { "alt right click", altRight, false, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        window.show (knob, { 20, 20, 60, 60 });
        knob.setDoubleClickReturnValue (true, 0.25);
        knob.setValue (0.5, juce::dontSendNotification);

        if (c.twoClicks)
            mouse.doubleClick (window.host(), window.centreOf (knob), c.mods.getRawFlags());
        else
            mouse.click (window.host(), window.centreOf (knob), c.mods.getRawFlags());

        EXPECT_DOUBLE_EQ (knob.getValue(), c.expected);
    }
}

struct VeilCase
{
    const char* name;
    bool knobEnabled;
    bool parentEnabled;
    bool veiled;
};

// Looked at through the window, whose background is 0x2a2a30: the knob's centre and its corner are left
// empty by the rotary drawing, so the veil alone darkens the centre.
TEST_F (KnobControlTest, ADisabledKnobIsVeiledByAHalfBlackEllipse)
{
    const VeilCase cases[] = {
        { "enabled", true, true, false },
        { "knob disabled", false, true, true },
        { "parent disabled", true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        Knob knob;
        window.show (parent, { 10, 10, 100, 100 });
        parent.addAndMakeVisible (knob);
        knob.setBounds (10, 10, 60, 60);
        knob.setEnabled (c.knobEnabled);
        parent.setEnabled (c.parentEnabled);

        // The parent sits at 10, 10 in the host and the knob at 10, 10 in the parent, so this area
        // is exactly the knob. Pixel (30, 30) is then its centre.
        const auto snapshot = window.host().createComponentSnapshot ({ 20, 20, 60, 60 }, true, 1.0f);
        const auto centre = snapshot.getPixelAt (30, 30);
        const auto corner = snapshot.getPixelAt (1, 1);

        // The corner lies outside the veil's ellipse, so it always keeps the background.
        EXPECT_EQ (corner.getARGB(), 0xff2a2a30u);
        if (c.veiled)
        {
            // A half-black veil halves the background's channels: 0x2a becomes 0x15 and 0x30
            // becomes 0x18.
            EXPECT_NEAR (centre.getRed(), 0x15, 1);
            EXPECT_NEAR (centre.getBlue(), 0x18, 1);
        }
        else
        {
            EXPECT_EQ (centre.getARGB(), 0xff2a2a30u);
        }
    }
}

// Angles as JUCE's rotary sliders measure them: clockwise from twelve o'clock.
float ringAlphaAt (const Knob& knob, float angle)
{
    const auto radius = 25.6f; // inside the ring of a 60 px knob: 27 * 0.9 to 27
    const auto x = 30.0f + radius * std::sin (angle);
    // The y axis points down, so subtracting the cosine puts angle 0 at the top, and the vertical
    // offset moves the whole ring down.
    const auto y = 30.0f + (float) knob.verticalOffset - radius * std::cos (angle);
    return knob.overlay.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)).getFloatAlpha();
}

// The ring's colour where it is most opaque across its width at that angle (edges are anti-aliased).
juce::Colour ringColourAt (const Knob& knob, float angle)
{
    // Scans the ring's width in quarter-pixel steps from 24 to 27 and keeps the most opaque pixel,
    // so anti-aliased edges never decide the colour.
    juce::Colour best;
    for (float radius = 24.0f; radius <= 27.0f; radius += 0.25f)
    {
        const auto pixel = knob.overlay.getPixelAt (juce::roundToInt (30.0f + radius * std::sin (angle)),
                                                    juce::roundToInt (30.0f + (float) knob.verticalOffset - radius * std::cos (angle)));
        if (pixel.getAlpha() > best.getAlpha())
            best = pixel;
    }
    return best;
}

struct RingCase
{
    const char* name;
    double minimum, maximum, value;
    float watched;
    bool normalised;
    int verticalOffset;
    bool enabled;
    double fromFraction, toFraction; // along the range shrunk by the margins
};

// The ring starts at the value's place on the shrunken arc and spans the watched amount, clamped
// to the arc's ends. For example, 0.5 with 0.9 stops at 1.0, and 0.5 with -0.3 spans 0.2 to 0.5. A
// raw source is divided by the range's extent: 0.6 over -1 to 1 is 0.3, and value 0 sits at 0.5,
// giving 0.5 to 0.8.
TEST_F (KnobControlTest, TheModulationRingRunsFromTheValueByTheWatchedShareOfTheShrunkenRange)
{
    const RingCase cases[] = {
        { "0.3 at the middle", 0.0, 1.0, 0.5, 0.3f, true, 0, true, 0.5, 0.8 },
        { "stops at the end", 0.0, 1.0, 0.5, 0.9f, true, 0, true, 0.5, 1.0 },
        { "negative runs backwards", 0.0, 1.0, 0.5, -0.3f, true, 0, true, 0.2, 0.5 },
        { "stops at the start", 0.0, 1.0, 0.25, -0.6f, true, 0, true, 0.0, 0.25 },
        { "raw value over the range's extent", -1.0, 1.0, 0.0, 0.6f, false, 0, true, 0.5, 0.8 },
        { "moved down", 0.0, 1.0, 0.5, 0.3f, true, 4, true, 0.5, 0.8 },
        { "grey when disabled", 0.0, 1.0, 0.5, 0.3f, true, 0, false, 0.5, 0.8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        window.show (knob, { 20, 20, 60, 60 });
        knob.setRange (c.minimum, c.maximum, 0.0001);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.verticalOffset = c.verticalOffset;
        knob.setEnabled (c.enabled);
        auto watched = c.watched;
        knob.setModulationSource (&watched, c.normalised);
        // The ring is drawn by the knob's timer, not by setting the source, so the test waits for
        // it.
        ASSERT_TRUE (pumpUntil ([&] { return knob.ringShown; }, "the knob's timer to draw the ring"));

        const auto rotary = knob.getRotaryParameters();
        // The arc the ring runs along is the rotary arc pulled in by 0.2 rad at each end.
        const auto a0 = rotary.startAngleRadians + 0.2f;
        const auto a1 = rotary.endAngleRadians - 0.2f;
        const auto from = a0 + (float) c.fromFraction * (a1 - a0);
        const auto to = a0 + (float) c.toFraction * (a1 - a0);
        // Checks are made 0.08 rad inside and outside each end of the ring, clear of its
        // anti-aliased ends.
        const auto margin = 0.08f;

        EXPECT_GT (ringAlphaAt (knob, from + margin), 0.3f);
        EXPECT_GT (ringAlphaAt (knob, to - margin), 0.3f);
        EXPECT_GT (ringAlphaAt (knob, 0.5f * (from + to)), 0.3f);
        EXPECT_EQ (ringAlphaAt (knob, from - margin), 0.0f);
        EXPECT_EQ (ringAlphaAt (knob, to + margin), 0.0f);

        const auto inside = ringColourAt (knob, 0.5f * (from + to));
        if (c.enabled)
            EXPECT_EQ (inside.getARGB(), 0xffffff00u);
        else
        {
            // Disabled, the ring is drawn grey at half alpha.
            EXPECT_EQ (inside.getAlpha(), 0x80);
            EXPECT_NEAR (inside.getRed(), 0x80, 1);
        }
    }
}

// True only when every pixel of the overlay is fully transparent.
bool overlayIsEmpty (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST_F (KnobControlTest, AWatchedZeroDrawsNothingAndCostsNoRepaint)
{
    PaintCountingKnob knob;
    // Allocated with new because setCachedComponentImage hands ownership of it to the knob.
    auto* requests = new RepaintRequests (knob);
    knob.setCachedComponentImage (requests);
    float watched = 0.0f;
    knob.setModulationSource (&watched);
    window.show (knob, { 20, 20, 60, 60 });
    ASSERT_TRUE (pumpUntil ([&] { return knob.paints > 0; }, "the knob's first paint"));
    // A few ticks first, so that anything left over from showing the knob has settled before the
    // counts are taken.
    pumpTimerTicks (knobTimerMs, 3, "the knob");
    drainMessages();

    const auto paintsBefore = knob.paints;
    const auto requestsBefore = requests->count;
    pumpTimerTicks (knobTimerMs, 6, "the knob");
    drainMessages();
    // With a zero source, six more ticks ask for no repaint at all and leave the overlay empty.
    EXPECT_EQ (requests->count, requestsBefore);
    EXPECT_FALSE (knob.ringShown);
    EXPECT_TRUE (overlayIsEmpty (knob.overlay));

    watched = 0.3f;
    // A nonzero source makes the timer draw the ring and repaint the knob.
    pumpUntil ([&] { return knob.ringShown && knob.paints > paintsBefore; }, "the ring's first paint");
    EXPECT_GT (knob.paints, paintsBefore);
    EXPECT_TRUE (knob.ringShown);
    EXPECT_FALSE (overlayIsEmpty (knob.overlay));

    watched = 0.0f;
    // Going back to zero clears the ring and the overlay again.
    pumpUntil ([&] { return ! knob.ringShown; }, "the knob's timer to clear the ring");
    EXPECT_FALSE (knob.ringShown);
    EXPECT_TRUE (overlayIsEmpty (knob.overlay));

    // A hidden knob leaves its ring as it was.
    watched = 0.3f;
    // Once hidden, the knob's timer ticks do not draw the ring, even with a nonzero source.
    knob.setVisible (false);
    pumpTimerTicks (knobTimerMs, 3, "the knob");
    EXPECT_FALSE (knob.ringShown);
}

// Frame k of the strip is filled with red 2k and green 255 - 2k, so a pixel names its frame.
juce::Image makeFilmstrip (int frames, bool vertical)
{
    // Frames are 4 px squares. A strip of 128 frames puts red at most 2 * 127 = 254, which still
    // fits in a byte.
    const int size = 4;
    juce::Image strip (juce::Image::ARGB, vertical ? size : size * frames, vertical ? size * frames : size, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        g.setColour (juce::Colour ((juce::uint8) (2 * k), (juce::uint8) (255 - 2 * k), (juce::uint8) 0));
        g.fillRect (vertical ? juce::Rectangle<int> (0, k * size, size, size) : juce::Rectangle<int> (k * size, 0, size, size));
    }
    return strip;
}

struct FilmstripCase
{
    const char* name;
    int frames;
    bool vertical;
    int inset;
    double value;
    int expectedFrame;
};

TEST_F (KnobControlTest, AFilmstripShowsTheFrameOfTheValue)
{
    const FilmstripCase cases[] = {
        { "side by side at 1.0", 128, false, 0, 1.0, 127 },
        { "side by side at 0", 128, false, 0, 0.0, 0 },
        { "side by side at 0.5", 128, false, 0, 0.5, 63 },
        { "side by side just below 1", 128, false, 0, 0.999, 126 },
        { "stacked at 1.0", 128, true, 3, 1.0, 127 },
        { "stacked at 0.25", 128, true, 3, 0.25, 31 },
        { "a single frame", 1, false, 0, 0.7, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        window.show (knob, { 20, 20, 40, 40 });
        knob.setFilmstrip (makeFilmstrip (c.frames, c.vertical), c.frames, c.vertical, c.inset);
        EXPECT_FALSE (knob.useDefaultDrawing);
        knob.setValue (c.value, juce::dontSendNotification);

        // A snapshot of the knob alone, not over the window, so pixels it leaves empty read as
        // transparent.
        const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        const auto centre = snapshot.getPixelAt (20, 20);
        EXPECT_EQ (centre.getRed(), 2 * c.expectedFrame);
        EXPECT_EQ (centre.getGreen(), 255 - 2 * c.expectedFrame);
        // An inset of 3 leaves the corner pixel (1, 1) empty, while an inset of 0 fills it with
        // the frame.
        EXPECT_EQ (snapshot.getPixelAt (1, 1).getAlpha(), c.inset > 1 ? 0 : 255);
    }

    // An empty strip puts the knob back on the look-and-feel's drawing.
    Knob knob;
    knob.setFilmstrip ({}, 4, false);
    EXPECT_TRUE (knob.useDefaultDrawing);
}

struct SpringCase
{
    const char* name;
    bool spring;
    double minimum, maximum, skewMidpoint;
    double expected;
};

// The spring returns the value to the middle of the knob's length, not to the middle of its
// numbers. For the skewed 0 to 100 range with midpoint 25, that middle is 25.
TEST_F (KnobControlTest, AKnobWithASpringReturnsToTheMiddleOfItsLengthAfterADrag)
{
    const SpringCase cases[] = {
        { "no spring", false, 0.0, 1.0, 0.5, 0.7 },
        { "spring", true, 0.0, 1.0, 0.5, 0.5 },
        { "spring over 0..10", true, 0.0, 10.0, 5.0, 5.0 },
        { "spring over a skewed range", true, 0.0, 100.0, 25.0, 25.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob;
        window.show (knob, { 20, 20, 60, 60 });
        knob.setRange (c.minimum, c.maximum, 0.0);
        knob.setSkewFactorFromMidPoint (c.skewMidpoint);
        // Every case starts at the middle of the length, so the no-spring drag lands at 0.7 of a
        // plain 0 to 1 range.
        knob.setValue (knob.proportionOfLengthToValue (0.5), juce::dontSendNotification);
        knob.setSpringToCentre (c.spring);

        DragCounter counter;
        knob.addListener (&counter);
        const auto centre = window.centreOf (knob);
        mouse.drag (window.host(), centre, centre.translated (0, -50), 5);
        EXPECT_EQ (counter.values, 5); // the spring's own change is announced later
        drainMessages(); // the spring's change was posted as a message
        EXPECT_EQ (counter.values, c.spring ? 6 : 5);
        knob.removeListener (&counter);
        // The tolerance is scaled by the maximum so that it stays relative on the wider ranges.
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9 * c.maximum);
    }
}
} // namespace
} // namespace knob_test
