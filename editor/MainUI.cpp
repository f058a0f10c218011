#include "MainUI.h"

MainUI::MainUI (orvane::PluginState& state)
    : pluginState (&state)
{
    setOpaque (true);
    setSize (baseWidth, baseHeight);
}

MainUI::~MainUI() = default;

void MainUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}
