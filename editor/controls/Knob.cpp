/*
 * Implements a rotary slider that is drawn by the look-and-feel or from a filmstrip image, with a
 * modulation ring painted into an overlay image. A timer reads the watched float and redraws or
 * clears the ring. A press that is locked or opens a popup menu is refused for its whole gesture.
 * endDrag can end a live drag from outside. Springing to the centre works through the knob
 * listening to its own drag end.
 */
#include "Knob.h"

#include "PopupMenuClick.h"
#include "orvaneDefaultLookAndFeel.h"

namespace orvane
{
Knob::Knob()
    : juce::Slider (juce::String()),
      DragComponent (this, false, true)
{
    // Sets a 60x60 default size and keeps the current position.
    setBounds (getX(), getY(), 60, 60);
    setRange (0.0, 1.0, 0.0001);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRepaintsOnMouseActivity (true);
    // The ring's 50 ms timer runs while a value is watched (setModulationSource): without one a
    // tick has nothing to draw, and the band panels hold eighty knobs.
}

Knob::~Knob()
{
    // Stops the ring timer and removes the self-listener added by setSpringToCentre before the
    // members go away.
    stopTimer();
    removeListener (this);
    overlay = {};
    filmstrip = {};
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // The decision is made once per press. The drag, release and double-click of the same gesture
    // all follow it.
    pressRefused = mouseLocked || isPopupMenuClick (e.mods);

    if (! pressRefused)
        juce::Slider::mouseDown (e);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressRefused)
        juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (! pressRefused)
        juce::Slider::mouseUp (e);
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! pressRefused)
        juce::Slider::mouseDoubleClick (e);
}

// A refused gesture has no slider drag to end.
void Knob::endDrag()
{
    if (pressRefused)
        return;

    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (! source.isDragging() || source.getComponentUnderMouse() != this)
            continue;

        // The slider ends its drag only in its release handler, which reads nothing of the event.
        const auto at = getLocalPoint (nullptr, source.getScreenPosition());
        const auto now = juce::Time::getCurrentTime();
        juce::Slider::mouseUp (juce::MouseEvent (source, at, source.getCurrentModifiers(), source.getCurrentPressure(),
                                                 source.getCurrentOrientation(), source.getCurrentRotation(),
                                                 source.getCurrentTilt (true), source.getCurrentTilt (false),
                                                 this, this, now, at, now, 1, true));
        // Marks the rest of this gesture as refused, so its later drag and release events don't
        // restart or end the drag a second time.
        pressRefused = true;
        return;
    }
}

void Knob::paint (juce::Graphics& g)
{
    if (useDefaultDrawing)
        juce::Slider::paint (g);
    else if (filmstrip.isValid())
        drawFilmstripFrame (g);

    // The ring overlay is drawn only while a modulation value is being watched.
    if (modulationSource != nullptr && overlay.isValid())
        g.drawImageAt (overlay, 0, 0);

    if (! isEnabled())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillEllipse ((float) filmstripInset, (float) verticalOffset,
                       (float) getWidth(), (float) (getHeight() - verticalOffset));
    }
}

void Knob::drawFilmstripFrame (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    const auto proportion = valueToProportionOfLength (getValue());
    const auto frames = juce::jmax (1, filmstripFrames);
    // Picks the frame from the value. With 64 frames, a proportion of 0.5 gives (int)(63 × 0.5) =
    // 31, and 1.0 gives 63. jmax guards against a count of 0.
    const auto frame = juce::jmin (frames - 1, (int) ((frames - 1) * proportion));
    const auto imageWidth = filmstrip.getWidth();
    const auto imageHeight = filmstrip.getHeight();

    if (filmstripVertical)
    {
        const auto frameHeight = imageHeight / frames;
        // The clamp keeps the source rectangle inside the image when the height does not divide
        // evenly by the frame count.
        const auto sourceY = juce::jmin (frame * frameHeight, imageHeight - frameHeight);
        const auto inset = filmstripInset;
        g.drawImage (filmstrip, inset, inset, getWidth() - 2 * inset, getHeight() - 2 * inset,
                     0, sourceY, imageWidth, frameHeight);
    }
    else
    {
        const auto frameWidth = imageWidth / frames;
        const auto sourceX = juce::jmin (frame * frameWidth, imageWidth - frameWidth);
        // A horizontal strip fills the whole knob and ignores the inset.
        g.drawImage (filmstrip, 0, 0, getWidth(), getHeight(), sourceX, 0, frameWidth, imageHeight);
    }
}

void Knob::resized()
{
    juce::Slider::resized();
    // The overlay always matches the knob's size and starts cleared. At zero size it is empty, and
    // drawModulationRing then draws nothing.
    overlay = getWidth() > 0 && getHeight() > 0
                  ? juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true)
                  : juce::Image();
}

void Knob::timerCallback()
{
    if (! isVisible() || modulationSource == nullptr)
        return;

    // A non-zero value redraws the ring on every tick. A return to zero clears the ring and
    // repaints once, not on every tick.
    if (*modulationSource != 0.0f)
    {
        drawModulationRing();
        repaint();
        ringShown = true;
    }
    else if (ringShown)
    {
        clearOverlay();
        repaint();
        ringShown = false;
    }
}

void Knob::sliderValueChanged (juce::Slider*) {}

void Knob::sliderDragEnded (juce::Slider*)
{
    // Springs back to the middle of the slider's length. With a skew, that point is not the
    // arithmetic middle of the range.
    if (springToCentre)
        setValue (proportionOfLengthToValue (0.5), juce::sendNotificationAsync);
}

void Knob::clearOverlay()
{
    if (overlay.isValid())
        overlay.clear (overlay.getBounds());
}

void Knob::drawModulationRing()
{
    clearOverlay();

    if (! overlay.isValid() || modulationSource == nullptr)
        return;

    // For example, a 60x60 knob with an inset of 4 gets a radius of 26.
    const auto radius = (float) juce::jmin (getHeight() / 2, getWidth() / 2) - ringInset;
    const auto rotary = getRotaryParameters();
    const auto a0 = rotary.startAngleRadians + ringAngleMargin;
    const auto a1 = rotary.endAngleRadians - ringAngleMargin;
    // The arc starts at the knob's current angle, narrowed by the margin at both ends of the
    // rotary sweep.
    const auto from = a0 + (float) valueToProportionOfLength (getValue()) * (a1 - a0);

    auto amount = *modulationSource;
    if (! modulationNormalised)
        amount /= (float) (std::abs (getMinimum()) + getMaximum());

    // The arc's end is clamped to the sweep, so large or negative amounts stop at its ends.
    const auto to = juce::jlimit (a0, a1, from + amount * (a1 - a0));

    juce::Graphics g (overlay);
    g.setColour (isEnabled() ? findColour (orvaneDefaultLookAndFeel::modulationRingColourId)
                             : juce::Colour (0x80808080));
    juce::Path ring;
    // The ring is centred in the knob and moved down by verticalOffset.
    ring.addPieSegment ((float) getWidth() * 0.5f - radius, (float) getHeight() * 0.5f - radius + (float) verticalOffset,
                        2.0f * radius, 2.0f * radius, from, to, ringInnerRatio);
    g.fillPath (ring);
}

void Knob::setModulationSource (const float* source, bool alreadyNormalised)
{
    modulationSource = source;
    modulationNormalised = alreadyNormalised;

    if (source != nullptr)
    {
        // Calling this again with another source does not restart a timer that is already running.
        if (! isTimerRunning())
            startTimer (ringIntervalMs);
    }
    else
    {
        stopTimer();
    }

    // Dropping the source stops the timer and clears a ring that is still showing, since no tick
    // will clear it any more.
    if (source == nullptr && ringShown)
    {
        clearOverlay();
        ringShown = false;
        repaint();
    }
}

void Knob::setFilmstrip (const juce::Image& image, int numFrames, bool vertical, int inset)
{
    filmstrip = image;
    filmstripFrames = juce::jmax (1, numFrames);
    filmstripVertical = vertical;
    filmstripInset = inset;
    // An invalid image switches the knob back to the look-and-feel's drawing.
    useDefaultDrawing = ! image.isValid();
    repaint();
}

void Knob::setUseDefaultDrawing (bool shouldUseDefaultDrawing)
{
    useDefaultDrawing = shouldUseDefaultDrawing;
    repaint();
}

void Knob::setSpringToCentre (bool shouldSpring)
{
    // The spring acts in sliderDragEnded, which the knob hears only while it listens to itself.
    springToCentre = shouldSpring;

    if (shouldSpring)
        addListener (this);
    else
        removeListener (this);
}

void Knob::setMouseLocked (bool shouldBeLocked)
{
    mouseLocked = shouldBeLocked;
}

void Knob::setRingGeometry (float innerRatio, float inset, float angleMargin)
{
    ringInnerRatio = innerRatio;
    ringInset = inset;
    ringAngleMargin = angleMargin;

    // A visible ring is redrawn at once, so the new geometry shows without waiting for the next
    // tick.
    if (ringShown)
        drawModulationRing();

    repaint();
}

void Knob::setVerticalOffset (int offset)
{
    verticalOffset = offset;

    // Redraws a visible ring at once so it moves with the new offset.
    if (ringShown)
        drawModulationRing();

    repaint();
}
} // namespace orvane
