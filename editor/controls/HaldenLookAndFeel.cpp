/*
 * Builds the product's palette in the constructor and draws text buttons, toggles, bar sliders and
 * tooltips with it. accentFor picks one of two accent colours per component from its "Colour2"
 * property. Text buttons and combo-box text hand that accent to the base class's helpers. Tooltip
 * placement and drawing both use layoutTooltipText, so the measured box matches the drawn text.
 * The slider popup font follows the "uiRatio" property of the attached plugin state.
 */
#include "HaldenLookAndFeel.h"

#include "PluginState.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cmath>

HaldenLookAndFeel::HaldenLookAndFeel()
{
    const auto yellowgreen = juce::Colours::yellowgreen;
    const auto darkFace = juce::Colours::black.brighter (0.2f);
    const auto panelGrey = juce::Colours::black.brighter (0.4f);

    setColour (accentColourId, yellowgreen);
    // Accent 2 starts fully transparent. A component flagged "Colour2" draws its accent invisibly
    // unless this colour is set again.
    setColour (accentColour2Id, juce::Colour (0x00000000));
    setColour (juce::PopupMenu::backgroundColourId, darkFace.withAlpha ((juce::uint8) 0xcc));
    setColour (juce::ScrollBar::thumbColourId, yellowgreen);
    setColour (juce::ScrollBar::backgroundColourId, yellowgreen.withAlpha ((juce::uint8) 0x66));
    setColour (juce::TooltipWindow::textColourId, yellowgreen);
    setColour (juce::TooltipWindow::backgroundColourId, panelGrey);
    setColour (juce::BubbleComponent::backgroundColourId, panelGrey);
    setColour (juce::BubbleComponent::outlineColourId, juce::Colours::black);
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::grey);
    setColour (juce::TextButton::buttonOnColourId, yellowgreen);
    setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
    setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    setColour (juce::Label::textColourId, yellowgreen.withAlpha ((juce::uint8) 0xcc));
    setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colours::ivory);
    setColour (juce::TooltipWindow::outlineColourId, juce::Colours::white);
    setColour (juce::Slider::rotarySliderFillColourId, yellowgreen);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    // This later call wins over the grey set above. drawToggleButton reads this colour for the
    // outline of an off toggle.
    setColour (juce::TextButton::buttonColourId, darkFace);
    setColour (modulationRingColourId, yellowgreen);
}

juce::Colour HaldenLookAndFeel::accentFor (const juce::Component& component) const
{
    // A component without the property reads as false and gets the main accent.
    const bool colour2 = component.getProperties().getWithDefault ("Colour2", false);
    return findColour (colour2 ? accentColour2Id : accentColourId);
}

int HaldenLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar&)
{
    // The thumb is kept at least 30 pixels long, so it stays easy to grab in long lists.
    return 30;
}

void HaldenLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Text buttons are text only.
}

juce::Font HaldenLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The height is 70% of the button height, capped at 30. A 20 px button gets 14, and a 50 px
    // button gets 30 instead of 35.
    return juce::Font (juce::jmin (0.7f * (float) buttonHeight, 30.0f));
}

void HaldenLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawButtonTextFrom (g, button, accentFor (button), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void HaldenLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // Uses the same 70%-capped-at-30 rule as getTextButtonFont.
    g.setFont (juce::Font (juce::jmin (0.7f * (float) h, 30.0f)));

    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    g.setColour (onColour);

    juce::Colour textColour;
    if (button.getToggleState())
    {
        // When on, the button is filled with the on colour, inset by 2 px on every side.
        g.fillRect (2, 2, w - 4, h - 4);
        // The text is black or white, whichever contrasts with the fill's perceived brightness.
        textColour = onColour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    }
    else
    {
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
        // When off, the button shows only a 1 px outline; the fill is skipped.
        g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f), 1.0f);
        textColour = button.findColour (juce::ToggleButton::textColourId);
    }

    g.setColour (textColour);
    g.drawFittedText (button.getButtonText(), 0, 0, w, h, juce::Justification::centred, 2);
}

juce::Font HaldenLookAndFeel::getPopupMenuFont()
{
    return juce::Font (30.0f);
}

// Popup menus take on the target component's transform, so they grow and shrink with the editor's
// scale.
bool HaldenLookAndFeel::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&)
{
    return true;
}

juce::Font HaldenLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (20.0f);
}

void HaldenLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionComboBoxTextIn (box, label, accentFor (box));
}

juce::Font HaldenLookAndFeel::getLabelFont (juce::Label&)
{
    return juce::Font (50.0f);
}

void HaldenLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool vertical = style == juce::Slider::LinearBarVertical;

    // Any style other than the two bar styles falls back to the V3 background and the V2 thumb.
    if (style != juce::Slider::LinearBar && ! vertical)
    {
        juce::LookAndFeel_V3::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos,
                                                         maxSliderPos, style, slider);
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos,
                                                    maxSliderPos, style, slider);
        return;
    }

    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto fw = (float) width;
    const auto fh = (float) height;

    juce::Path bar;
    // A vertical bar runs from the value position down to the bottom edge. A horizontal bar runs
    // from the left edge to the value position.
    if (vertical)
        bar.addRectangle (fx, sliderPos, fw, 1.0f + fh - sliderPos);
    else
        bar.addRectangle (fx, fy, sliderPos - fx, fh);

    // The colour comes from the slider's own accent lookup. A disabled slider has its saturation
    // halved, and both states draw at 80% alpha.
    const auto base = slider.findColour (accentColourId)
                          .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedAlpha (0.8f);

    // The gradient runs from top to bottom over the bar's height, slightly lighter at the top.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.08f), 0.0f, 0.0f,
                                             base.darker (0.08f), 0.0f, fh, false));
    g.fillPath (bar);

    // A darker 1 px line marks the value edge of the bar.
    g.setColour (base.darker (0.2f));
    if (vertical)
        g.fillRect (juce::Rectangle<float> (fx, sliderPos, fw, 1.0f));
    else
        g.fillRect (juce::Rectangle<float> (sliderPos, fy, 1.0f, fh));
}

juce::Font HaldenLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Without a state there is no scale to follow: the font falls to JUCE's smallest height.
    const double ratio = pluginState != nullptr ? (double) pluginState->properties["uiRatio"] : 0.0;
    // The size is floored from 26 times the ratio. A ratio of 1.5 gives 39, and 0.5 gives 13.
    return juce::Font ((float) std::floor (26.0 * ratio), juce::Font::bold);
}

juce::TextLayout HaldenLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (14.0f), colour);

    juce::TextLayout layout;
    // Lines are balanced in length and never wider than 800.
    layout.createLayoutWithBalancedLineLengths (s, 800.0f);
    return layout;
}

juce::Rectangle<int> HaldenLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The colour has no effect on the measured size; black is used only to build the layout.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds padding to the text's size: 14 horizontally and 6 vertically.
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);

    // Away from the nearer edges, so that the box never covers the pointer.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - 12 - w : screenPos.x + 24;
    // With the pointer in the lower half, the box goes above it. For example, with the area from 0
    // to 1000, a pointer at y 700 and a box height of 30, y becomes 700 - 16 - 30 = 654.
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - 16 - h : screenPos.y + 20;

    // Shifts the box back inside the area when the chosen side would push it over an edge.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void HaldenLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The half-pixel offset puts the 1 px stroke on whole pixels. jmax keeps the size from going
    // negative for a zero-sized box.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), 5.0f, 1.0f);

    // The layout is centred, so drawing it over the whole box spreads the padding evenly around
    // the text.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}
