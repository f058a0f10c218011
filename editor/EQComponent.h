#pragma once

#include "ColourScheme.h"
#include "EQDisplay.h"
#include "FailureNotice.h"
#include "ImageToggleButton.h"
#include "RynComboBox.h"
#include "MultiEQ.h"
#include "PluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel that fills the editor: the response display below a top bar with the logo (a link to
    the maker's site), the preset bar and the colour-scheme bar. Message thread only. */
class EQComponent : public juce::Component,
                    public juce::Slider::Listener,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener
{
public:
    static constexpr auto makerWebsite = "https://orvane-audio.example";
    static constexpr auto presetReportFileName = "Preset Debug.txt";
    static constexpr auto schemeNotAppliedHeading = "Colour scheme not applied";

    EQComponent();
    ~EQComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Connects the panel to the engine and its state, fills both lists and applies the scheme
        that "Settings.xml" selects. Once. */
    void setMultiEQ (MultiEQ* engine);

    void refreshPresetList();
    static int compareFilesByName (const juce::File& a, const juce::File& b);

    void loadColourScheme (const juce::String& name);
    void saveColourSchemeSelection (const juce::String& fileName);

    /** What the save dialog's answer reaches: the name to show, once the dialog has finished. It
        holds the panel weakly, so an answer that comes after the editor closed does nothing. */
    orvane::PluginState::SaveDialogCallback makeSaveCompletion();

    EQDisplay display;
    juce::Colour fillColour { 0xff020705 };
    juce::TextButton logoButton;
    juce::Label presetsLabel, schemesLabel;
    juce::Image logoImage;
    juce::String currentSchemeName { "Dark" };
    orvane::PluginState* pluginState = nullptr;
    orvane::RynComboBox presetComboBox { false };
    orvane::ImageToggleButton saveButton;
    orvane::RynComboBox schemeComboBox { false };
    MultiEQ* multiEQ = nullptr;
    /** Tells the user of a preset that could not be loaded or saved, or of a colour scheme that
        could not be used, and why. */
    FailureNotice failureNotice;

private:
    void loadPreset (int itemId);
    void reportPresetFailure (const juce::File& preset, const juce::String& error) const;
    void showSavedPresetName (const juce::String& name, const juce::String& failure);
    void presetNotLoaded (const juce::File& preset, const juce::String& reason);
    void fillSchemeList();
    void applyStartupScheme();
    void applyScheme (const ColourScheme& scheme);
    void useScheme (const juce::String& name, const ColourScheme& scheme);
    void showScheme (const juce::String& name, const ColourScheme& scheme, juce::NotificationType boxNotification);
    void schemeNotApplied (const juce::String& name, const juce::String& reason, const juce::String& outcome);

    /** The scheme whose colours the editor shows; empty while it shows its own. */
    juce::String schemeInUse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQComponent)
};
