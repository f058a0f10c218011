/*
 * Draws every control in a set of states into one PNG sheet per look-and-feel, for a person to
 * inspect. Each control is shown in a real desktop window and driven through its peer by the test
 * mouse into one of three pointer states. Queued messages are drained, a doubled-size snapshot is
 * taken, and the control is removed again. Sheet then places each snapshot in a captioned cell.
 * The test is instantiated once with the framework's look-and-feel and once with the product's.
 */
#include "orvaneDefaultLookAndFeel.h"
#include "LookAndFeelDrawing.h"
#include "HaldenLookAndFeel.h"
#include "ImageToggleButton.h"
#include "Knob.h"
#include "MessagePump.h"
#include "ControlWindow.h"
#include "PeerMouse.h"
#include "RynComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using orvane::test::drainMessages;

// Where the pointer is when the snapshot is taken: away has left the window, over rests on the
// control's centre, and held is pressed there.
enum class Mouse
{
    away,
    over,
    held
};

// One sheet of labelled cells, each the look of one control in one state as the window shows it, drawn at
// twice the size so that a person can see single pixels.
class Sheet
{
public:
    // Cells are fixed at 260 by 180 pixels, so 8 columns and 4 rows give a 2080 by 720 image,
    // which is cleared and then filled with the sheet's dark background.
    Sheet (int columns, int rows) : image (juce::Image::RGB, columns * cellWidth, rows * cellHeight, true)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1f1e23));
    }

    // The look is centred across the cell 16 pixels below its top and pasted at its own size,
    // because capture already drew it at the sheet's scale; the caption takes the bottom 52
    // pixels, on at most two lines.
    void add (int column, int row, const juce::String& caption, const juce::Image& look)
    {
        juce::Graphics g (image);
        juce::Rectangle<int> cell (column * cellWidth, row * cellHeight, cellWidth, cellHeight);
        g.drawImageAt (look, cell.getX() + (cellWidth - look.getWidth()) / 2, cell.getY() + 8 * scale);
        g.setColour (juce::Colours::lightgrey);
        g.setFont (12.0f * scale);
        g.drawFittedText (caption, cell.removeFromBottom (26 * scale), juce::Justification::centred, 2);
    }

    // scale is also the snapshot scale used in capture, so cell sizes and captures are both
    // measured in doubled pixels.
    static constexpr int scale = 2, cellWidth = 130 * scale, cellHeight = 90 * scale;
    juce::Image image;
};

// One sheet per look-and-feel: the framework's own, and the product's.
class ControlPicturesTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Any parameter other than "product" gets the framework's look-and-feel; both are held through
    // the base type, so the product's derives from it.
    ControlPicturesTest()
    {
        if (juce::String (GetParam()) == "product")
            lookAndFeel = std::make_unique<HaldenLookAndFeel>();
        else
            lookAndFeel = std::make_unique<orvane::orvaneDefaultLookAndFeel>();
        // Set on the host window so that every control shown in it takes this look-and-feel.
        window.host().setLookAndFeel (lookAndFeel.get());
    }
    // The host drops its controls and its look-and-feel before the members are destroyed in
    // reverse order: mouse, then window, then lookAndFeel.
    ~ControlPicturesTest() override
    {
        window.host().removeAllChildren();
        window.host().setLookAndFeel (nullptr);
    }

    // Shows the control with a margin of window around it, in the mouse state asked for.
    juce::Image capture (juce::Component& control, juce::Rectangle<int> bounds, Mouse state,
                         const std::function<void()>& prepare = {})
    {
        window.show (control, bounds);
        // prepare runs once the control is showing and before the mouse moves, so it can wait for
        // the control's own drawing.
        if (prepare)
            prepare();
        if (state == Mouse::away)
            mouse.leave (window.host());
        else
            mouse.move (window.host(), window.centreOf (control));
        // For held, the mouse has already been moved over the control, so the control sees it
        // enter before the press.
        if (state == Mouse::held)
            mouse.press (window.host(), window.centreOf (control));
        // Lets the queued mouse events and repaints reach the control before the picture is taken.
        drainMessages();

        // Takes 4 pixels of window on each side at the sheet's scale; for example, a 36 pixel knob
        // gives an 88 by 88 image.
        auto look = window.host().createComponentSnapshot (bounds.expanded (4), true, (float) Sheet::scale);
        // Released only after the snapshot, so the picture keeps the held state; the mouse then
        // leaves so the next capture starts away.
        if (state == Mouse::held)
            mouse.release();
        mouse.leave (window.host());
        // The control is a local of the caller and is destroyed after this call, so it must leave
        // the window here.
        window.host().removeChildComponent (&control);
        return look;
    }

    std::unique_ptr<orvane::orvaneDefaultLookAndFeel> lookAndFeel;
    orvane::test::ControlWindow window { 400, 200 };
    orvane::test::PeerMouse mouse { true };
};

// A strip of frames drawn in code: a dial whose pointer turns with the frame.
juce::Image makeDialStrip (int frames, int size)
{
    // Frames lie side by side, each size pixels square. The pointer turns from 1.2π in the first
    // frame to 2.8π in the last, and frames - 1 is a divisor, so the strip needs two or more
    // frames.
    juce::Image strip (juce::Image::ARGB, size * frames, size, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        const auto area = juce::Rectangle<float> ((float) (k * size), 0.0f, (float) size, (float) size).reduced (3.0f);
        g.setColour (juce::Colour (0xff3a4a5a));
        g.fillEllipse (area);
        const auto angle = juce::MathConstants<float>::pi * (1.2f + 1.6f * (float) k / (float) (frames - 1));
        const auto centre = area.getCentre();
        g.setColour (juce::Colours::white);
        // The pointer reaches 0.45 of the dial's width out from its centre.
        g.drawLine ({ centre, centre.getPointOnCircumference (area.getWidth() * 0.45f, angle) }, 2.0f);
    }
    return strip;
}

juce::Image makeIcon (juce::Colour colour, bool cross)
{
    juce::Image icon (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (icon);
    g.setColour (colour);
    g.fillRoundedRectangle (1.0f, 1.0f, 22.0f, 22.0f, 4.0f);
    g.setColour (juce::Colours::black);
    if (cross)
    {
        g.drawLine (7.0f, 7.0f, 17.0f, 17.0f, 2.5f);
        g.drawLine (17.0f, 7.0f, 7.0f, 17.0f, 2.5f);
    }
    return icon;
}

TEST_P (ControlPicturesTest, EveryControlInItsStates)
{
    // Row 0 holds knobs, row 1 toggles, row 2 image buttons and row 3 combo boxes; rows 0 and 3
    // fill all 8 columns.
    Sheet sheet (8, 4);

    // Knobs at the band panel's sizes.
    int column = 0;
    for (int size : { 36, 38 })
        for (auto [state, name] : { std::pair { Mouse::away, "" }, std::pair { Mouse::over, " hovered" } })
        {
            orvane::Knob knob;
            knob.setValue (0.65, juce::dontSendNotification);
            sheet.add (column++, 0, juce::String (size) + " px" + name, capture (knob, { 60, 60, size, size }, state));
        }
    for (int size : { 36, 38 })
    {
        orvane::Knob knob;
        knob.setValue (0.65, juce::dontSendNotification);
        knob.setEnabled (false);
        sheet.add (column++, 0, juce::String (size) + " px disabled", capture (knob, { 60, 60, size, size }, Mouse::away));
    }
    {
        orvane::Knob knob;
        knob.setValue (0.4, juce::dontSendNotification);
        float watched = 0.3f;
        knob.setModulationSource (&watched);
        // The ring is drawn by the knob's timer: its tick is waited for, or the picture showed the
        // ring only when the machine happened to be slow enough.
        sheet.add (column++, 0, "60 px, ring +0.3", capture (knob, { 60, 60, 60, 60 }, Mouse::away, [&knob]
        {
            // Runs inside capture once the knob is showing; ringShown turning true is what marks
            // the timer's tick.
            orvane::test::pumpUntil ([&knob] { return knob.ringShown; }, "the knob's timer to draw the ring");
        }));
    }
    {
        orvane::Knob knob;
        // A strip of 32 frames, each 40 pixels square, shown at the same 40 by 40 size.
        knob.setFilmstrip (makeDialStrip (32, 40), 32, false);
        knob.setValue (0.75, juce::dontSendNotification);
        sheet.add (column++, 0, "filmstrip 0.75", capture (knob, { 60, 60, 40, 40 }, Mouse::away));
    }

    // Toggle buttons drawn by the look-and-feel.
    column = 0;
    const struct
    {
        const char* caption;
        bool on;
        Mouse mouseState;
        bool enabled;
    } toggles[] = {
        { "toggle off", false, Mouse::away, true },  { "toggle on", true, Mouse::away, true },
        { "off, hovered", false, Mouse::over, true }, { "held (now on)", false, Mouse::held, true },
        { "off, disabled", false, Mouse::away, false }, { "on, disabled", true, Mouse::away, false },
    };
    for (const auto& t : toggles)
    {
        orvane::ImageToggleButton button;
        button.setAutoOnOffText (true);
        button.setToggleState (t.on, juce::sendNotification);
        button.setEnabled (t.enabled);
        sheet.add (column++, 1, t.caption, capture (button, { 60, 60, 60, 24 }, t.mouseState));
    }

    // The image button, as the band panel's delete button is set up.
    column = 0;
    // The two icons differ only in fill colour, so the sheet shows which of them each button state
    // uses.
    const auto plain = makeIcon (juce::Colour (0xff9a9aa0), true);
    const auto lit = makeIcon (juce::Colour (0xffe05050), true);
    const struct
    {
        const char* caption;
        bool on;
        Mouse mouseState;
        bool enabled;
    } images[] = {
        { "image off", false, Mouse::away, true }, { "image over", false, Mouse::over, true },
        { "image on", true, Mouse::away, true }, { "image held", true, Mouse::held, true },
        { "image disabled", false, Mouse::away, false },
    };
    for (const auto& t : images)
    {
        orvane::ImageToggleButton button;
        button.setImages (lit, plain, lit);
        button.setImageInsets (5, 2);
        button.setToggleState (t.on, juce::dontSendNotification);
        button.setEnabled (t.enabled);
        sheet.add (column++, 2, t.caption, capture (button, { 60, 60, 34, 28 }, t.mouseState));
    }

    // Combo boxes, as the panels build them (no edge strips) and with the options the product leaves off.
    column = 0;
    const struct
    {
        const char* caption;
        bool arrows;
        bool edges;
        int selectedId;
        Mouse mouseState;
        float bar;
        bool displayTexts;
        bool colour2;
    } boxes[] = {
        { "box", false, false, 3, Mouse::away, 1.0f, false, false },
        { "box hovered", false, false, 3, Mouse::over, 1.0f, false, false },
        { "box with edges", false, true, 3, Mouse::away, 1.0f, false, false },
        { "arrows, hovered", true, true, 2, Mouse::over, 1.0f, false, false },
        { "value bar 0.6", false, false, 1, Mouse::away, 0.6f, false, false },
        { "display texts", false, false, 2, Mouse::away, 1.0f, true, false },
        { "nothing selected", false, false, 0, Mouse::away, 1.0f, false, false },
        { "Colour2", false, false, 1, Mouse::away, 1.0f, false, true },
    };
    for (const auto& b : boxes)
    {
        orvane::RynComboBox box (b.arrows);
        box.addItem ("Peak", 1);
        box.addItem ("Low Shelf", 2);
        box.addItem ("High Shelf", 3);
        box.setDrawEdges (b.edges);
        // An id of 0 leaves the box with nothing selected.
        box.setSelectedId (b.selectedId, juce::dontSendNotification);
        float watched = b.bar;
        // A bar of 1.0 means no watched value is set. Any other bar value is passed by pointer, so
        // the box reads the local watched.
        if (b.bar != 1.0f)
            box.setWatchedValue (&watched);
        if (b.displayTexts)
            box.setDisplayTexts ({ "PK", "LS", "HS" });
        if (b.colour2)
        {
            // Marks the box as Colour2 and gives it a visible accent 2 colour to draw with.
            box.getProperties().set ("Colour2", true);
            box.setColour (orvane::orvaneDefaultLookAndFeel::accentColour2Id, juce::Colours::deepskyblue);
        }
        // Boxes with arrows get 120 pixels of width, against 100 for the others.
        sheet.add (column++, 3, b.caption, capture (box, { 60, 60, b.arrows ? 120 : 100, 22 }, b.mouseState));
    }

    // Written as controls-framework.png or controls-product.png; only the write itself is
    // asserted.
    EXPECT_TRUE (orvane::test::writePng (sheet.image, juce::String ("controls-") + GetParam() + ".png"));
}

INSTANTIATE_TEST_SUITE_P (LookAndFeels, ControlPicturesTest, ::testing::Values ("framework", "product"));
} // namespace
