#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{
/** The framework's combo box: paints its own frame, hover tint and text (its label stays hidden), with
    optional previous/next arrows shown while the mouse is over it, an optional value bar along its top from
    a watched float, and optional texts shown in place of the item names. Message thread only. */
class RynComboBox : public juce::ComboBox,
                    public juce::ComboBox::Listener,
                    public juce::Button::Listener,
                    public juce::Timer
{
public:
    explicit RynComboBox (bool withArrows);
    ~RynComboBox() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Texts shown for the selected item index in place of the item names; empty shows the names. */
    void setDisplayTexts (const juce::StringArray& texts);
    void setHoverHighlight (bool shouldHighlight);
    /** Shows the value as a bar along the top and repaints when it changes; null removes the bar. The value
        must stay valid for as long as it is watched. */
    void setWatchedValue (const float* value, int refreshIntervalMs = 50);
    void setDrawEdges (bool shouldDrawEdges);

    juce::StringArray displayTexts;
    bool hoverHighlight = true;
    const float* watchedValue = nullptr;
    float lastWatchedValue = 0.0f;
    bool hasArrows = false;
    std::unique_ptr<juce::TextButton> previousButton;
    std::unique_ptr<juce::TextButton> nextButton;
    bool drawEdges = true;
    int currentIndex = 0;

private:
    juce::Label* findLabel() const;
    void setArrowsVisible (bool shouldBeVisible);
    bool isArrowButton (const juce::Component* component) const noexcept;
    void paintText (juce::Graphics& g, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RynComboBox)
};
} // namespace orvane
