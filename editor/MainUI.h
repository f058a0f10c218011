#pragma once

#include "EQComponent.h"
#include "ImageToggleButton.h"
#include "PluginState.h"

#include <memory>

/** The editor's content, laid out once at 1202 x 722: the panel, and the bypass switch above it. */
class MainUI : public juce::Component,
               public juce::Button::Listener
{
public:
    static constexpr int baseWidth = 1202;
    static constexpr int baseHeight = 722;

    explicit MainUI (orvane::PluginState& state);
    ~MainUI() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    /** The switch acts through its parameter alone. */
    void buttonClicked (juce::Button*) override {}

    EQComponent& getEQComponent() const noexcept { return *eqComponent; }

    orvane::ImageToggleButton bypassButton;

private:
    orvane::PluginState* pluginState;
    std::unique_ptr<EQComponent> eqComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainUI)
};
