/*
 * Places and draws the failure notice in screen pixels at any editor scale. Showing it, or any
 * watched ancestor moving or resizing, runs layOut. layOut measures the parent-to-screen scale,
 * arranges the heading and reason glyphs at fixed cap heights, cuts the reason area to whole
 * lines, and gives the notice the inverse scale as its transform. The watched ancestors run from
 * the parent up to the editor or top-level component; they are collected again on each hierarchy
 * change and released in the destructor. Paint clips the reason to its area, shifts it by the
 * wheel scroll and adds a bar when it overflows.
 */
#include "FailureNotice.h"

#include "orvaneDefaultLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr int padding = 12;
constexpr float headingGap = 6.0f;
constexpr int buttonGap = 10;
constexpr int buttonWidth = 64;
constexpr int buttonHeight = 28;

/** The font of the default typeface whose capitals are capHeight pixels high: the typeface on the
    user's machine decides how much of a font's height its capitals take. */
juce::Font fontWithCapHeight (float capHeight, int style)
{
    // The font's height is scaled by the ink height of an "H" at 100: an ink of 70 with capHeight
    // 12 gives 100 * 12 / 70, about 17.1; with no ink the fallback is 1.4 * capHeight.
    const juce::Font reference (100.0f, style);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (reference, "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    const auto ink = outline.getBounds().getHeight();
    return reference.withHeight (ink > 0.0f ? 100.0f * capHeight / ink : 1.4f * capHeight);
}

/** Arranges text in lines of width from top down; returns the bottom of its last line. */
float arrange (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text, float top, float width)
{
    glyphs.clear();
    // The baseline sits at top plus ascent, so the first line starts at top.
    glyphs.addJustifiedText (font, text, (float) padding, top + font.getAscent(), width, juce::Justification::left);
    // The bounding box includes whitespace; empty text returns top, so the reason directly follows
    // an empty heading.
    return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getBottom() : top;
}
} // namespace

FailureNotice::FailureNotice()
{
    // Hidden until show is called.
    setVisible (false);
    okButton.setButtonText ("OK");
    okButton.setClickingTogglesState (false);
    okButton.addListener (this);
    addAndMakeVisible (okButton);
}

FailureNotice::~FailureNotice()
{
    // Detaches from every ancestor still alive, so none calls a destroyed notice.
    forgetAncestors();
}

void FailureNotice::show (const juce::String& newHeading, const juce::String& newReason)
{
    heading = newHeading;
    reason = newReason;
    // A new reason always starts unscrolled; layOut then clamps the scroll to the new overflow.
    reasonScroll = 0.0f;
    layOut();
    setVisible (true);
    toFront (false);
    repaint();
}

void FailureNotice::dismiss()
{
    setVisible (false);
}

void FailureNotice::visibilityChanged()
{
    if (isVisible())
        layOut();
}

void FailureNotice::parentHierarchyChanged()
{
    watchAncestors();
    layOut();
}

void FailureNotice::watchAncestors()
{
    // Clearing first keeps repeated hierarchy changes from registering twice on the same ancestor.
    forgetAncestors();

    auto* screen = screenComponent();
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        watched.add (c);
        // Ancestors above the screen component are not watched; if it is not in the chain, the
        // whole chain is.
        if (c == screen)
            break;
    }
}

void FailureNotice::forgetAncestors()
{
    for (auto& c : watched)
        if (c != nullptr)
            c->removeComponentListener (this);
    watched.clear();
}

juce::Component* FailureNotice::screenComponent() const
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;
    return getParentComponent() != nullptr ? getTopLevelComponent() : nullptr;
}

void FailureNotice::layOut()
{
    auto* parent = getParentComponent();
    auto* screen = screenComponent();
    if (parent == nullptr || screen == nullptr)
        return;

    const auto origin = screen->getLocalPoint (parent, juce::Point<float>());
    const auto unit = screen->getLocalPoint (parent, juce::Point<float> (1000.0f, 0.0f));
    // A 1000-unit segment mapped from parent to screen gives the scale: a quarter-size editor maps
    // it to 250, so the scale is 0.25.
    const auto scale = origin.getDistanceFrom (unit) / 1000.0f;
    if (! std::isfinite (scale) || scale <= 0.0f)
        return;

    // The notice's own units are screen pixels: the parent's units times scale.
    const auto shown = parent->getLocalArea (screen, screen->getLocalBounds().toFloat())
                           .getIntersection (parent->getLocalBounds().toFloat());
    // At scale 0.5, a shown region of 1202 x 722 becomes 601 x 361, then 589 x 349 after the
    // margin.
    const auto area = (shown * scale).reduced ((float) edgeMargin).toNearestIntEdges();
    // Too small for padding and the button: the earlier layout stays.
    if (area.getWidth() <= 2 * padding + buttonWidth || area.getHeight() <= 2 * padding + buttonHeight)
        return;

    const int width = juce::jmin (maxWidth, area.getWidth());
    const auto textWidth = (float) (width - 2 * padding);
    const auto reasonFont = fontWithCapHeight (reasonCapHeight, juce::Font::plain);

    const auto reasonTop = arrange (headingGlyphs, fontWithCapHeight (headingCapHeight, juce::Font::bold), heading,
                                    (float) padding, textWidth) + headingGap;
    const auto reasonBottom = arrange (reasonGlyphs, reasonFont, reason, reasonTop, textWidth);
    const auto heightBelowReason = (float) (buttonGap + buttonHeight + padding);

    // What does not fit scrolls, in whole lines, so that no line shows cut at rest.
    reasonLineHeight = reasonFont.getHeight();
    auto shownHeight = reasonBottom - reasonTop;
    // Example: area height 300, reasonTop 40, 50 below the reason and 17-pixel lines give a room
    // of 210, so 12 lines and a shownHeight of 204.
    if (reasonTop + shownHeight + heightBelowReason > (float) area.getHeight())
    {
        const auto room = (float) area.getHeight() - heightBelowReason - reasonTop;
        shownHeight = reasonLineHeight * juce::jmax (1.0f, std::floor (room / reasonLineHeight));
    }
    reasonArea = { 0.0f, reasonTop, (float) width, shownHeight };
    reasonOverflow = juce::jmax (0.0f, reasonBottom - reasonArea.getBottom());
    // Clamping keeps a resize from leaving the scroll past the new end.
    reasonScroll = juce::jlimit (0.0f, reasonOverflow, reasonScroll);

    const int height = (int) std::ceil (reasonArea.getBottom() + heightBelowReason);
    // The top prefers preferredTop times the scale (30 at 0.5) but moves up so the bottom stays
    // inside the area; a notice taller than the area is pinned to its top.
    const int top = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - height),
                                  juce::roundToInt ((float) preferredTop * scale));

    // Under the inverse scale, one unit of the notice is one screen pixel, so the bounds set next
    // are in the same units as area.
    setTransform (juce::AffineTransform::scale (1.0f / scale));
    setBounds (area.getCentreX() - width / 2, top, width, height);
    repaint();
}

void FailureNotice::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A notch of a wheel (about 0.2) moves the text by about a line and a half.
    const auto down = (wheel.isReversed ? wheel.deltaY : -wheel.deltaY) * 8.0f * reasonLineHeight;
    // Repaints only when the clamped scroll changes, so wheeling past either end does nothing.
    const auto scrolled = juce::jlimit (0.0f, reasonOverflow, reasonScroll + down);
    if (scrolled != reasonScroll)
    {
        reasonScroll = scrolled;
        repaint();
    }
}

void FailureNotice::resized()
{
    okButton.setBounds (getWidth() - padding - buttonWidth, getHeight() - padding - buttonHeight, buttonWidth, buttonHeight);
}

void FailureNotice::paint (juce::Graphics& g)
{
    // The scheme's button, accent and text colours, so that the notice belongs to the look in use.
    const auto& lf = getLookAndFeel();
    const auto bounds = getLocalBounds();

    // Forced opaque, so a translucent scheme colour never lets the editor show through.
    g.setColour (lf.findColour (juce::TextButton::buttonColourId).withAlpha (1.0f));
    g.fillRect (bounds);
    g.setColour (lf.findColour (orvane::orvaneDefaultLookAndFeel::accentColourId));
    g.drawRect (bounds, 2);

    // The button's own outline is drawn in the button colour, which is this ground.
    g.drawRoundedRectangle (okButton.getBounds().toFloat().reduced (0.5f), 4.0f, 1.0f);

    g.setColour (lf.findColour (juce::Label::textColourId).withAlpha (1.0f));
    headingGlyphs.draw (g);
    {
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (reasonArea.toNearestIntEdges());
        // The reason moves up by the scroll amount, and the clip hides whatever falls outside its
        // area.
        reasonGlyphs.draw (g, juce::AffineTransform::translation (0.0f, -reasonScroll));
    }

    if (reasonOverflow > 0.0f)
    {
        // Where the part shown lies in the whole reason.
        const auto track = juce::Rectangle<float> ((float) getWidth() - 0.5f * (float) padding - 2.0f, reasonArea.getY(),
                                                   4.0f, reasonArea.getHeight());
        const auto whole = reasonArea.getHeight() + reasonOverflow;
        g.setColour (lf.findColour (juce::Label::textColourId).withAlpha (0.25f));
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (lf.findColour (orvane::orvaneDefaultLookAndFeel::accentColourId));
        // The thumb's offset and length are proportional: shown 200, overflow 100 and scroll 50
        // give a whole of 300, a start one sixth down the track and a length of two thirds.
        g.fillRoundedRectangle (track.withTrimmedTop (track.getHeight() * reasonScroll / whole)
                                     .withHeight (track.getHeight() * reasonArea.getHeight() / whole), 2.0f);
    }
}
