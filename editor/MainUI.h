#pragma once

#include "PluginState.h"

/** The editor's content, laid out once at 1202 x 722. */
class MainUI : public juce::Component
{
public:
    static constexpr int baseWidth = 1202;
    static constexpr int baseHeight = 722;

    explicit MainUI (orvane::PluginState& state);
    ~MainUI() override;

    void paint (juce::Graphics& g) override;

private:
    orvane::PluginState* pluginState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainUI)
};
