#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
class PluginState;

/** The framework's drawing style, shared by the maker's editors; a product may install a subclass.
    The colour ids below are the framework's own, kept in the look-and-feel's colour table. */
class orvaneDefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr int accentColourId = 0xd56d;
    static constexpr int accentColour2Id = 0xd56e;
    static constexpr int modulationRingColourId = 34;

    orvaneDefaultLookAndFeel();

    /** The state whose "uiRatio" scales what is drawn; set by whoever installs this look-and-feel. */
    PluginState* pluginState = nullptr;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

protected:
    /** The button text in the shared layout, its colour derived from the given base. */
    void drawButtonTextFrom (juce::Graphics&, juce::TextButton&, juce::Colour base,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    /** The combo box's label over the whole box, centred, in the given colour. */
    void positionComboBoxTextIn (juce::ComboBox&, juce::Label&, juce::Colour textColour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (orvaneDefaultLookAndFeel)
};
} // namespace orvane
