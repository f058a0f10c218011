#pragma once

#include "DragComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The framework's toggle button: toggles on mouse down, drawn by the look-and-feel or from up to three
    images (on, off, mouse over), tinted under the mouse, veiled while disabled, and optionally showing
    "On"/"Off" as its text. A popup-menu click does nothing. Message thread only. */
class ImageToggleButton : public juce::ToggleButton,
                          public DragComponent,
                          public juce::Button::Listener
{
public:
    ImageToggleButton();
    ~ImageToggleButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;

    /** Draws the button from these images from now on (any of them may be null); all three null returns
        to the look-and-feel's drawing. */
    void setImages (const juce::Image& on, const juce::Image& off, const juce::Image& over);
    void setImageInsets (int insetX, int insetY);
    /** Lets the text follow the toggle state, starting with the current one. */
    void setAutoOnOffText (bool shouldFollowState);

    int imageInsetX = 0;
    int imageInsetY = 0;
    bool autoOnOffText = false;
    bool pressed = false;
    bool useDefaultDrawing = true;
    juce::Image onImage;
    juce::Image offImage;
    juce::Image overImage;

private:
    void fillHoverTint (juce::Graphics& g);
    void paintImage (juce::Graphics& g);

    // A popup-menu press is refused whole: its drag and release must not show the button held either.
    bool pressRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageToggleButton)
};
} // namespace orvane
