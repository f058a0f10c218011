#include "ImageToggleButton.h"

#include "PopupMenuClick.h"

namespace orvane
{
ImageToggleButton::ImageToggleButton()
    : DragComponent (this, true, false)
{
    setRepaintsOnMouseActivity (true);
    addListener (this);
    setButtonText ("Off");
    setTriggeredOnMouseDown (true);
    // A focused button clicks on Return: a switch or the panel's delete button would act on a key
    // the user meant for something else.
    setWantsKeyboardFocus (false);
}

ImageToggleButton::~ImageToggleButton()
{
    removeListener (this);
    onImage = {};
    offImage = {};
    overImage = {};
}

// The hover look comes from this class's own tint, so JUCE's over state is left alone here.
void ImageToggleButton::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ImageToggleButton::mouseExit (const juce::MouseEvent&) { repaint(); }

void ImageToggleButton::mouseDown (const juce::MouseEvent& e)
{
    pressRefused = isPopupMenuClick (e.mods);

    if (pressRefused)
    {
        // The button may already show itself held for this press: a refused one shows it as it was.
        setState (juce::Button::buttonNormal);
        return;
    }

    juce::Button::mouseDown (e);
    pressed = true;
    repaint();
}

void ImageToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressRefused)
        juce::Button::mouseDrag (e);
}

void ImageToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (pressRefused)
        return;

    juce::Button::mouseUp (e);
    pressed = false;
}

void ImageToggleButton::paint (juce::Graphics& g)
{
    if (useDefaultDrawing)
    {
        juce::Button::paint (g);

        if (isMouseOver (false))
            fillHoverTint (g);

        return;
    }

    paintImage (g);

    if (! isEnabled())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (3.0f, 3.0f, (float) getWidth() - 6.0f, (float) getHeight() - 6.0f, 5.0f);
    }
}

void ImageToggleButton::fillHoverTint (juce::Graphics& g)
{
    g.setColour (findColour (juce::ToggleButton::textColourId).darker (0.4f).withAlpha ((juce::uint8) 0x1a));
    g.fillRect (getLocalBounds());
}

void ImageToggleButton::paintImage (juce::Graphics& g)
{
    const auto draw = [&] (const juce::Image& image)
    {
        if (image.isValid())
            g.drawImage (image, imageInsetX, imageInsetY, getWidth() - 2 * imageInsetX, getHeight() - 2 * imageInsetY,
                         0, 0, image.getWidth(), image.getHeight());
    };

    if (getToggleState())
        draw (onImage);
    else if (! isMouseOver (false) || pressed || ! overImage.isValid())
        draw (offImage);
    else
    {
        draw (overImage);

        // With one image for every state only the tint tells the hovered off button from the on one.
        if (overImage == onImage)
            fillHoverTint (g);
    }
}

void ImageToggleButton::buttonClicked (juce::Button* button)
{
    if (autoOnOffText)
        button->setButtonText (button->getToggleState() ? "On" : "Off");
}

void ImageToggleButton::setImages (const juce::Image& on, const juce::Image& off, const juce::Image& over)
{
    onImage = on;
    offImage = off;
    overImage = over;
    useDefaultDrawing = ! (on.isValid() || off.isValid() || over.isValid());
    repaint();
}

void ImageToggleButton::setImageInsets (int insetX, int insetY)
{
    imageInsetX = insetX;
    imageInsetY = insetY;
    repaint();
}

void ImageToggleButton::setAutoOnOffText (bool shouldFollowState)
{
    autoOnOffText = shouldFollowState;

    if (shouldFollowState)
        buttonClicked (this);
}
} // namespace orvane
