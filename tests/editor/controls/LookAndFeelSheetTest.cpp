/*
 * Draws one picture sheet per look-and-feel, showing the plain framework controls in their states,
 * writes each sheet to a PNG for a person to look at, and checks each sheet for its own accent
 * colour. Each row function builds controls and turns them into cells through picture(). That
 * function attaches the look-and-feel, sizes the control, applies a setup, snapshots it over the
 * sheet background (optionally hovered in a real window), and then detaches the look-and-feel
 * again. Popup items, tooltips and bubbles are drawn by calling the look-and-feel directly.
 * composeSheet lays the rows out with wrapping and paints titles, frames and captions.
 */
#include "FirstPaint.h"
#include "HaldenLookAndFeel.h"
#include "LookAndFeelDrawing.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

namespace look_and_feel_sheet_test
{
using namespace orvane::test;

namespace
{
// Used as the background behind every picture and for the sheet itself.
const juce::Colour sheetBackground (0xff202024);

// One picture together with the caption printed under it.
struct Cell
{
    juce::String caption;
    juce::Image picture;
};

struct Row
{
    juce::String title;
    std::vector<Cell> cells;
};

/** A window on the desktop that shows one control at a time, so that the mouse can hover it. */
struct HoverWindow
{
    HoverWindow()
    {
        window.setOpaque (true);
        // The window's 200 x 120 size leaves room beside the largest hovered control for the mouse
        // to be moved away.
        window.setBounds (40, 40, 200, 120);
        // Hovered before the server's crossing events of the new window arrive, a control could
        // lose its hover to them while its picture is taken.
        showAndWaitForFirstPaint (window, juce::ComponentPeer::windowIsTemporary, "the hover window");
    }

    // Takes the window off the desktop when the row functions that hovered in it are done.
    ~HoverWindow() { window.removeFromDesktop(); }

    // Places the control at 10, 10, hovers its centre and drains messages, so the hover is painted
    // before the snapshot. It then moves the mouse to (190, 5), above and beside any control here,
    // so the control loses its hover before it is removed.
    juce::Image hovered (juce::Component& control, juce::Colour background)
    {
        control.setTopLeftPosition (10, 10);
        window.addAndMakeVisible (control);
        mouse.move (window, control.getBounds().getCentre().toFloat());
        drainMessages();
        auto picture = snapshotOver (control, background);
        mouse.move (window, { 190.0f, 5.0f });
        drainMessages();
        window.removeChildComponent (&control);
        return picture;
    }

    PaintCountingWindow window { sheetBackground };
    PeerMouse mouse { true };
};

// Sets the look-and-feel before sizing and setup, so both see it, and detaches it once the picture
// is taken. Without a hover window the control is snapshotted off screen.
template <typename ComponentType>
juce::Image picture (juce::LookAndFeel& lnf, ComponentType& control, int width, int height,
                     const std::function<void (ComponentType&)>& setUp = {}, HoverWindow* hover = nullptr)
{
    control.setLookAndFeel (&lnf);
    control.setSize (width, height);
    if (setUp)
        setUp (control);
    auto image = hover != nullptr ? hover->hovered (control, sheetBackground) : snapshotOver (control, sheetBackground);
    control.setLookAndFeel (nullptr);
    return image;
}

// The over and down states are forced with setState, with no mouse involved.
std::vector<Cell> textButtons (juce::LookAndFeel& lnf)
{
    std::vector<Cell> cells;
    const std::pair<const char*, std::function<void (juce::TextButton&)>> states[] = {
        { "normal", {} },
        { "over", [] (juce::TextButton& b) { b.setState (juce::Button::buttonOver); } },
        { "down", [] (juce::TextButton& b) { b.setState (juce::Button::buttonDown); } },
        { "disabled", [] (juce::TextButton& b) { b.setEnabled (false); } },
        { "connected l+r", [] (juce::TextButton& b) { b.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight); } },
    };
    for (const auto& [name, setUp] : states)
    {
        juce::TextButton button ("Save");
        cells.push_back ({ name, picture<juce::TextButton> (lnf, button, 100, 30, setUp) });
    }
    return cells;
}

std::vector<Cell> toggles (juce::LookAndFeel& lnf)
{
    std::vector<Cell> cells;
    // held sets the button's down state on top of its toggle state.
    struct State { const char* name; bool on; bool held; bool enabled; };
    const State states[] = {
        { "off", false, false, true }, { "on", true, false, true }, { "held off", false, true, true },
        { "held on", true, true, true }, { "disabled off", false, false, false }, { "disabled on", true, false, false },
    };
    for (const auto& s : states)
    {
        juce::ToggleButton toggle ("Solo");
        cells.push_back ({ s.name, picture<juce::ToggleButton> (lnf, toggle, 80, 30, [&] (juce::ToggleButton& t)
        {
            t.setToggleState (s.on, juce::dontSendNotification);
            t.setEnabled (s.enabled);
            if (s.held)
                t.setState (juce::Button::buttonDown);
        }) });
    }
    return cells;
}

// Knobs of several small sizes. Two of them are hovered in the real window, two are disabled, and
// one carries a "uni" property on the control.
std::vector<Cell> knobs (juce::LookAndFeel& lnf, HoverWindow& hover)
{
    std::vector<Cell> cells;
    struct State { int size; const char* state; };
    const State states[] = { { 31, "" }, { 32, "" }, { 36, "" }, { 38, "" }, { 31, "over" }, { 38, "over" },
                             { 31, "disabled" }, { 38, "disabled" }, { 38, "uni" } };
    for (const auto& s : states)
    {
        const juce::String state (s.state);
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.3);
        knob.setEnabled (state != "disabled");
        if (state == "uni")
            knob.getProperties().set ("uni", true);
        // Shown three times as large, pixel for pixel, so that a person can see the small ones.
        const auto actual = picture<juce::Slider> (lnf, knob, s.size, s.size, {}, state == "over" ? &hover : nullptr);
        // trimEnd drops the trailing space when the state is empty, so the caption reads "31 px
        // (x3)" rather than "31 px  (x3)".
        cells.push_back ({ (juce::String (s.size) + " px " + state).trimEnd() + " (x3)",
                           actual.rescaled (3 * s.size, 3 * s.size, juce::Graphics::lowResamplingQuality) });
    }
    return cells;
}

std::vector<Cell> boxesAndBars (juce::LookAndFeel& lnf)
{
    std::vector<Cell> cells;
    const std::pair<const char*, std::function<void (juce::ComboBox&)>> states[] = {
        { "box", [] (juce::ComboBox& b) { b.setSelectedId (2, juce::dontSendNotification); } },
        { "box, nothing chosen", {} },
        { "box disabled", [] (juce::ComboBox& b) { b.setSelectedId (1, juce::dontSendNotification); b.setEnabled (false); } },
    };
    for (const auto& [name, setUp] : states)
    {
        juce::ComboBox box;
        // Item ids start at 1, so id 2 is "Peak" and id 1 is "Low Cut".
        box.addItemList ({ "Low Cut", "Peak", "High Shelf" }, 1);
        cells.push_back ({ name, picture<juce::ComboBox> (lnf, box, 140, 30, setUp) });
    }

    // A bar and a linear slider, each shown enabled and disabled: four cells.
    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearHorizontal })
    {
        for (const bool enabled : { true, false })
        {
            juce::Slider slider (style, juce::Slider::NoTextBox);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.6);
            slider.setEnabled (enabled);
            const juce::String name = style == juce::Slider::LinearBar ? "bar" : "linear";
            cells.push_back ({ name + (enabled ? "" : " disabled"), picture<juce::Slider> (lnf, slider, 140, 24) });
        }
    }

    juce::Label label ({}, "Label -12.0 dB");
    cells.push_back ({ "label", picture<juce::Label> (lnf, label, 140, 24) });
    return cells;
}

std::vector<Cell> popupItems (juce::LookAndFeel& lnf)
{
    // Sized as a menu sizes its rows: the widest text, a shortcut included.
    int width = 0, height = 0;
    // The size is worked out once and used for every item and for the section header.
    lnf.getIdealPopupMenuItemSize ("High Shelf   ctrl+S", false, 17, width, height);

    struct Item { const char* name; bool separator, active, highlighted, ticked, subMenu; const char* shortcut; };
    const Item items[] = {
        { "normal", false, true, false, false, false, "" },
        { "highlighted", false, true, true, false, false, "" },
        { "inactive", false, false, false, false, false, "" },
        { "highlighted inactive", false, false, true, false, false, "" },
        { "ticked", false, true, false, true, false, "" },
        { "sub-menu", false, true, false, false, true, "" },
        { "shortcut", false, true, true, false, false, "ctrl+S" },
        { "separator", true, true, false, false, false, "" },
    };

    std::vector<Cell> cells;
    for (const auto& item : items)
    {
        auto image = drawPicture (width, height, sheetBackground, [&] (juce::Graphics& g)
        {
            g.fillAll (lnf.findColour (juce::PopupMenu::backgroundColourId));
            // No icon and no custom text colour are passed.
            lnf.drawPopupMenuItem (g, { width, height }, item.separator, item.active, item.highlighted, item.ticked,
                                   item.subMenu, "High Shelf", item.shortcut, nullptr, nullptr);
        });
        // The caption includes the height, so the row height the look-and-feel chose can be seen.
        cells.push_back ({ item.name + juce::String (" (") + juce::String (height) + " high)", image });
    }

    cells.push_back ({ "section header", drawPicture (width, height, sheetBackground, [&] (juce::Graphics& g)
    {
        g.fillAll (lnf.findColour (juce::PopupMenu::backgroundColourId));
        lnf.drawPopupMenuSectionHeader (g, { width, height }, "Filters");
    }) });
    return cells;
}

std::vector<Cell> tooltipAndResizer (juce::LookAndFeel& lnf, HoverWindow& hover)
{
    std::vector<Cell> cells;
    const juce::String tip ("Drag to move the band, double-click to delete it");
    // Bounds for a tip opened at (900, 700) in a 1000 x 800 area. The picture is cut to the tip's
    // own size.
    const auto bounds = lnf.getTooltipBounds (tip, { 900, 700 }, { 0, 0, 1000, 800 });
    cells.push_back ({ "tooltip " + juce::String (bounds.getWidth()) + " x " + juce::String (bounds.getHeight()),
                       drawPicture (bounds.getWidth(), bounds.getHeight(), sheetBackground,
                                    [&] (juce::Graphics& g) { lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); }) });

    struct Bubble : juce::BubbleComponent
    {
        // Fixed content size, with nothing drawn inside, so only the bubble's own shape shows.
        void getContentSize (int& w, int& h) override { w = 60; h = 20; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setLookAndFeel (&lnf);
    cells.push_back ({ "bubble, tip below", drawPicture (110, 60, sheetBackground, [&] (juce::Graphics& g)
    {
        // The tip point (55, 55) lies below the body rectangle, so the bubble points down.
        lnf.drawBubble (g, bubble, { 55.0f, 55.0f }, { 10.0f, 5.0f, 90.0f, 34.0f });
    }) });
    bubble.setLookAndFeel (nullptr);

    juce::Component owner;
    // The resizer needs a component to resize; this one is never shown.
    owner.setSize (300, 300);
    for (const bool over : { false, true })
    {
        juce::ResizableCornerComponent resizer (&owner, nullptr);
        cells.push_back ({ over ? "resizer, over" : "resizer",
                           picture<juce::ResizableCornerComponent> (lnf, resizer, 24, 24, {}, over ? &hover : nullptr) });
    }
    return cells;
}

// Places cells in one pass and paints in a second, since the sheet's height is known only after
// layout.
juce::Image composeSheet (const juce::String& title, const std::vector<Row>& rows)
{
    constexpr int margin = 16, gap = 14, captionHeight = 16, titleHeight = 28, sheetWidth = 1300;

    struct Placed { juce::Rectangle<int> area; const Cell* cell; };
    std::vector<Placed> placed;
    std::vector<std::pair<int, juce::String>> rowTitles;

    int y = margin + titleHeight;
    for (const auto& row : rows)
    {
        // The row title takes the current y, and its cells start 18 px lower.
        rowTitles.push_back ({ y, row.title });
        y += 18;
        int x = margin, rowHeight = 0;
        for (const auto& cell : row.cells)
        {
            // Cells are at least 70 px wide, so short pictures still leave room for their
            // captions.
            const int cellWidth = juce::jmax (cell.picture.getWidth(), 70);
            // A cell that would pass 1300 - 16 = 1284 starts a new line. For example, 100 px cells
            // advance x by 114 each, from 16 onward.
            if (x + cellWidth > sheetWidth - margin)
            {
                x = margin;
                y += rowHeight + captionHeight + gap;
                rowHeight = 0;
            }
            placed.push_back ({ { x, y, cell.picture.getWidth(), cell.picture.getHeight() }, &cell });
            x += cellWidth + gap;
            rowHeight = juce::jmax (rowHeight, cell.picture.getHeight());
        }
        // Moves past the tallest picture, its caption and the gap, plus 6 px more between rows.
        y += rowHeight + captionHeight + gap + 6;
    }

    // The sheet's height is the final y plus the bottom margin.
    return drawPicture (sheetWidth, y + margin, sheetBackground, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (18.0f, juce::Font::bold));
        g.drawText (title, margin, margin, sheetWidth, titleHeight - 6, juce::Justification::topLeft);

        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.setColour (juce::Colours::lightgrey);
        for (const auto& [rowY, rowTitle] : rowTitles)
            g.drawText (rowTitle, margin, rowY, sheetWidth, 16, juce::Justification::topLeft);

        g.setFont (juce::Font (11.0f));
        for (const auto& p : placed)
        {
            g.setColour (juce::Colour (0xff3a3a40));
            g.drawRect (p.area.expanded (1));
            g.drawImageAt (p.cell->picture, p.area.getX(), p.area.getY());
            g.setColour (juce::Colours::grey);
            // Captions may run up to one gap past their cell's width.
            g.drawText (p.cell->caption, p.area.getX(), p.area.getBottom() + 2, juce::jmax (p.area.getWidth(), 70) + gap,
                        captionHeight - 2, juce::Justification::topLeft);
        }
    });
}

juce::Image sheetFor (juce::LookAndFeel& lnf, const juce::String& title)
{
    // One hover window serves both rows that hover, and it closes when the sheet's rows are built.
    HoverWindow hover;
    const std::vector<Row> rows = {
        { "Text buttons", textButtons (lnf) },
        { "Toggle buttons", toggles (lnf) },
        { "Rotary sliders", knobs (lnf, hover) },
        { "Combo boxes, sliders, label", boxesAndBars (lnf) },
        { "Popup-menu items", popupItems (lnf) },
        { "Tooltip (opened near the bottom right), bubble, corner resizer", tooltipAndResizer (lnf, hover) },
    };
    return composeSheet (title, rows);
}
} // namespace

// Pictures for a person: every plain control in its states, once per look-and-feel.
TEST (LookAndFeelSheet, WritesOneSheetPerLookAndFeel)
{
    orvane::orvaneDefaultLookAndFeel framework;
    HaldenLookAndFeel product;

    const auto frameworkSheet = sheetFor (framework, "Framework look-and-feel");
    const auto productSheet = sheetFor (product, "Product look-and-feel");

    // The sheets are written before the accent checks, so a person can look at them even when a
    // check fails.
    ASSERT_TRUE (writePng (frameworkSheet, "look-and-feel-framework.png"));
    ASSERT_TRUE (writePng (productSheet, "look-and-feel-product.png"));

    // Each sheet shows its own accent and not the other's.
    EXPECT_GT (countPixels (frameworkSheet, juce::Colour (0xffffff00)), 100);
    EXPECT_GT (countPixels (productSheet, juce::Colour (0xff9acd32)), 100);
    // The product accent must not appear anywhere on the framework sheet.
    EXPECT_EQ (countPixels (frameworkSheet, juce::Colour (0xff9acd32)), 0);
}
} // namespace look_and_feel_sheet_test
