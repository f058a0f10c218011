/*
 * Fills the look-and-feel colour table with the framework's palette and draws JUCE's buttons,
 * toggles, bubbles, popup menus, labels, rotary sliders and corner resizers in it. Most drawing
 * reads accentColourId at paint time, so a subclass that sets another colour there restyles all of
 * these. The combo box face is left empty here, because RynComboBox paints its own. That class
 * also hides the label positioned here and redraws its text from the label's font, bounds and
 * justification. The protected helpers take a colour, so a subclass can reuse their layout with
 * its own tint.
 */
#include "orvaneDefaultLookAndFeel.h"

namespace orvane
{
namespace
{
const juce::Colour yellow (0xffffff00);
const juce::Colour disabledGrey (0x80808080);

// Every font in this file comes from this helper: the default typeface at the given height.
juce::Font plainFont (float height)
{
    return juce::Font (height);
}
} // namespace

orvaneDefaultLookAndFeel::orvaneDefaultLookAndFeel()
{
    // A dark grey, used as the panel colour for alert and tooltip windows.
    const auto panel = juce::Colours::black.contrasting (0.2f);

    setColour (accentColourId, yellow);
    setColour (accentColour2Id, yellow);
    setColour (juce::Slider::rotarySliderFillColourId, yellow.withAlpha ((juce::uint8) 0x80));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, yellow);
    setColour (juce::Label::textColourId, yellow.withAlpha ((juce::uint8) 0xcc));
    setColour (juce::AlertWindow::backgroundColourId, panel);
    setColour (juce::AlertWindow::outlineColourId, juce::Colours::black);
    setColour (juce::TooltipWindow::backgroundColourId, panel);
    setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, yellow);
    setColour (juce::TextButton::buttonOnColourId, yellow);
    setColour (juce::ScrollBar::thumbColourId, yellow);
    setColour (juce::ScrollBar::backgroundColourId, yellow.withAlpha ((juce::uint8) 0x66));
    setColour (modulationRingColourId, yellow);
}

// Draws only a rounded outline, with corner 8 and stroke 2, and ignores the passed background
// colour. The down state is checked second, so it wins over highlight.
void orvaneDefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto accent = findColour (accentColourId);
    auto colour = accent;

    if (shouldDrawButtonAsHighlighted)
        colour = accent.brighter (0.4f);
    if (shouldDrawButtonAsDown)
        colour = accent.darker (0.4f);

    g.setColour (colour);
    g.drawRoundedRectangle (button.getLocalBounds().toFloat(), 8.0f, 2.0f);
}

juce::Font orvaneDefaultLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // At a button height of 20 this gives 12; from 25 upward it stays at 15.
    return plainFont (juce::jmin (0.6f * (float) buttonHeight, 15.0f));
}

void orvaneDefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawButtonTextFrom (g, button, findColour (accentColourId), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// For example, a button 80 by 20 gets font 12, yIndent min(4, 6) = 4 and cornerSize 10. fontHeight
// is round(8.4) = 8, so leftIndent = min(8, 2 + 10 / 2) = 7, giving a text box 66 by 12. A side
// connected to a neighbour uses cornerSize / 4 instead.
void orvaneDefaultLookAndFeel::drawButtonTextFrom (juce::Graphics& g, juce::TextButton& button, juce::Colour base,
                                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    auto colour = base;
    if (shouldDrawButtonAsHighlighted)
        colour = base.brighter (0.8f);
    if (shouldDrawButtonAsDown)
        colour = base.brighter (0.6f);
    g.setColour (colour);

    const int w = button.getWidth();
    const int h = button.getHeight();
    const int yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const int cornerSize = juce::jmin (w, h) / 2;
    const int fontHeight = juce::roundToInt (0.7f * font.getHeight());
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText (button.getButtonText(), leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent,
                      juce::Justification::centred, 2, 0.0f);
}

// The highlight flag is unused. The outline is grey when off, brightened accent when on and plain
// accent while pressed. When the button is disabled, only the frame is drawn at half opacity,
// because setting the text colour afterwards replaces that opacity.
void orvaneDefaultLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool, bool shouldDrawButtonAsDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    g.setFont (plainFont (juce::jmin (0.75f * h, 15.0f)));

    const auto accent = findColour (accentColourId);
    auto outline = button.getToggleState() ? accent.brighter (0.5f) : juce::Colours::grey;
    if (shouldDrawButtonAsDown)
        outline = accent;

    g.setColour (outline);
    if (! button.isEnabled())
        g.setOpacity (0.5f);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 2);
}

void orvaneDefaultLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                           const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The corner size is min(20, 20 % of width, 20 % of height), and the arrow base is limited
    // only by width.
    p.addBubble (body.reduced (0.5f),
                 body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)),
                 tip,
                 juce::jmin (20.0f, 0.2f * body.getWidth(), 0.2f * body.getHeight()),
                 juce::jmin (20.0f, 0.2f * body.getWidth()));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}

void orvaneDefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                  bool hasSubMenu, const juce::String& text,
                                                  const juce::String& shortcutKeyText,
                                                  const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // Two 1 px lines are placed at the middle: for a 20 px row, 9 px are skipped, the dark
        // line sits at row 9 and the light line at row 10.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::jmax (0, juce::jmin (r.getHeight(), r.getHeight() / 2 - 1)));

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        const auto accent = findColour (accentColourId);
        g.setColour (accent);
        g.fillRect (r);
        // On a highlighted row the text becomes black or white, whichever contrasts with the
        // accent's brightness.
        textColour = accent.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    }

    g.setColour (textColour);
    // The reduced opacity also dims the tick and submenu arrow drawn after it.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Item rows from getIdealPopupMenuItemSize are 48 px tall, so the 40 px popup font shrinks to
    // about 36.9 px here.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The icon column is a square about 1.25 times the row height, capped at the row width and
    // inset by 3 px. The text then starts to its right, whether or not an icon or tick is drawn.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The triangle is half the font's ascent wide and tall, and it is taken off the right of
        // the text area.
        const auto arrowSize = 0.5f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowSize).getX();
        const auto centreY = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, centreY - arrowSize * 0.5f, x, centreY + arrowSize * 0.5f,
                           x + arrowSize * 0.5f, centreY);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut is drawn right-justified in the same area as the item text, at 75 % of its
    // height.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void orvaneDefaultLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                           const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont().boldened());
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The header is inset 12 px on the left and 4 px on the right. It is bottom-aligned within the
    // upper 80 % of the row.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) (0.8f * (float) area.getHeight()), juce::Justification::bottomLeft, 1);
}

juce::Font orvaneDefaultLookAndFeel::getPopupMenuFont()
{
    return plainFont (40.0f);
}

void orvaneDefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool, int,
                                                          int& idealWidth, int& idealHeight)
{
    // A separator row is as tall as an item row.
    const auto font = getPopupMenuFont();
    // With the 40 px popup font this is 48, inside the 12 to 50 clamp. The width adds twice the
    // height to the text width, leaving room for the icon column and arrow.
    idealHeight = juce::jlimit (12, 50, juce::roundToInt (1.2f * font.getHeight()));
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

bool orvaneDefaultLookAndFeel::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&)
{
    // Menus take on the scale of the component they open from.
    return true;
}

void orvaneDefaultLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // The framework's combo box paints its own face.
}

juce::Font orvaneDefaultLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return plainFont (14.0f);
}

juce::Label* orvaneDefaultLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // JUCE's combo box owns the returned label. RynComboBox hides it and draws its text itself.
    return new juce::Label (juce::String(), juce::String());
}

void orvaneDefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionComboBoxTextIn (box, label, findColour (accentColourId));
}

void orvaneDefaultLookAndFeel::positionComboBoxTextIn (juce::ComboBox& box, juce::Label& label, juce::Colour textColour)
{
    // The label covers the whole box. RynComboBox::paintText reads its bounds, font and
    // justification.
    label.setColour (juce::Label::textColourId, textColour);
    label.setJustificationType (juce::Justification::centred); // repaints only when it changes
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void orvaneDefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto font = label.getFont();
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (font);
    // The number of lines allowed is the area height over the font height, with at least 1.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Font orvaneDefaultLookAndFeel::getLabelFont (juce::Label&)
{
    return plainFont (14.0f);
}

void orvaneDefaultLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPosProportional, float rotaryStartAngle,
                                                 float rotaryEndAngle, juce::Slider& slider)
{
    // For a 60 px square, radius = 30 - 5 = 25, which is over 10, so the arc style is used.
    const int radius = juce::jmin (width / 2, height / 2) - 5;
    const auto centreX = (float) x + 0.5f * (float) width;
    const auto centreY = (float) y + 0.5f * (float) height;
    const auto rw = 2.0f * (float) radius;

    // When the property is true, the arc starts at the middle of the range. A position of 0.25
    // becomes -0.25, so the arc runs back from the middle by a quarter of the range.
    const bool bipolar = slider.getProperties().getWithDefault ("uni", false);
    const auto arcStart = bipolar ? rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) / 2.0f : rotaryStartAngle;
    const auto position = bipolar ? sliderPosProportional - 0.5f : sliderPosProportional;
    const auto angle = arcStart + position * (rotaryEndAngle - rotaryStartAngle);

    const bool enabled = slider.isEnabled();
    const bool over = slider.isMouseOverOrDragging() && enabled;
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (over ? 1.0f : 0.8f);

    if (radius > 10)
    {
        const auto f = fill.brighter (0.2f);
        const juce::Rectangle<float> square (centreX - (float) radius, centreY - (float) radius, rw, rw);

        juce::Path value;
        // The 0.7 inner ratio makes this a ring segment rather than a full pie. The faint track,
        // at alpha 0x1a, covers the whole range beneath it.
        value.addPieSegment (square, arcStart, angle, 0.7f);
        g.setColour (enabled ? f : disabledGrey);
        g.fillPath (value);

        juce::Path track;
        track.addPieSegment (square, rotaryStartAngle, rotaryEndAngle, 0.7f);
        track.closeSubPath();
        g.setColour (f.withAlpha ((juce::uint8) 0x1a));
        g.fillPath (track);

        g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderOutlineColourId) : disabledGrey);
        // The stroke is 0.3 px when disabled, 2 px under the mouse or while dragging, and 1.2 px
        // otherwise.
        g.strokePath (track, juce::PathStrokeType (! enabled ? 0.3f : (over ? 2.0f : 1.2f),
                                                  juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    // Too small for a readable arc: a ring with a pointer.
    juce::Path ring;
    // The ring is built around the origin, then rotated and moved to the centre. For a 30 px
    // square, radius = 10 and rw = 20, giving a ring of radius 8 with a 1 px stroke and a 2 px
    // pointer. The pointer runs from the centre to y = 2 - 10 = -8, so an angle of 0 points
    // straight up.
    ring.addEllipse (-0.4f * rw, -0.4f * rw, 0.8f * rw, 0.8f * rw);

    juce::Path knob;
    juce::PathStrokeType (0.05f * rw).createStrokedPath (knob, ring);
    knob.addLineSegment (juce::Line<float> (0.0f, 0.0f, 0.0f, 0.1f * rw - (float) radius), 0.1f * rw);

    g.setColour (enabled ? fill : disabledGrey);
    g.fillPath (knob, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}

void orvaneDefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto fw = (float) w;
    const auto fh = (float) h;
    const auto thickness = 0.1f * juce::jmin (fw, fh);

    g.setColour (isMouseOver || isMouseDragging ? findColour (accentColourId) : juce::Colours::lightgrey);

    // The line positions go 0, 0.3, 0.6 and 0.9, giving four diagonals. Each runs from the bottom
    // edge to the right edge and overshoots by 1 px.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, thickness);
}
} // namespace orvane
