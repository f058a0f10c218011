#pragma once

#include "DragComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** The framework's rotary control over 0..1: drawn by the look-and-feel or from a filmstrip, with an
    optional modulation ring around it that follows a watched value, a dark veil while disabled, an optional
    spring back to the middle after a drag and an optional mouse lock. Message thread only. */
class Knob : public juce::Slider,
             private juce::Timer,
             public DragComponent,
             public juce::Slider::Listener
{
public:
    Knob();
    ~Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** Ends a drag in progress on the knob as its release would, drag-end listeners told, and
        refuses what the mouse still sends of that press. Nothing while the knob is not dragged. */
    void endDrag();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    /** Redraws the ring into the overlay for the current value and the watched value. */
    void drawModulationRing();

    /** Watches a value for the ring, checked every ringIntervalMs; null stops watching and clears the
        ring. The value must stay valid for as long as it is watched. */
    void setModulationSource (const float* source, bool alreadyNormalised = true);
    /** Draws the knob from frames of one image; an invalid image returns to the look-and-feel's drawing. */
    void setFilmstrip (const juce::Image& image, int numFrames, bool vertical, int inset = 0);
    void setUseDefaultDrawing (bool shouldUseDefaultDrawing);
    /** Sends the knob back to the middle of its range at the end of each drag. */
    void setSpringToCentre (bool shouldSpring);
    void setMouseLocked (bool shouldBeLocked);
    void setRingGeometry (float innerRatio, float inset, float angleMargin);
    void setVerticalOffset (int offset);

    static constexpr int ringIntervalMs = 50;

    float ringInnerRatio = 0.9f;
    float ringInset = 3.0f;
    float ringAngleMargin = 0.2f;
    int verticalOffset = 0;
    bool mouseLocked = false;
    bool modulationNormalised = true;
    bool springToCentre = false;
    int filmstripInset = 0;
    juce::Image overlay;
    bool ringShown = false;
    const float* modulationSource = nullptr;
    juce::Image filmstrip;
    bool filmstripVertical = false;
    int filmstripFrames = 1;
    bool useDefaultDrawing = true;

private:
    void timerCallback() override;
    void drawFilmstripFrame (juce::Graphics& g);
    void clearOverlay();

    // A press the knob refuses (locked, or a popup-menu click), or whose drag was ended before its
    // release, is refused whole: JUCE still delivers its drag, its release and, for a second click, its
    // double click, which would reset a knob that has a double-click value.
    bool pressRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace orvane
