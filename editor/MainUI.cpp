#include "MainUI.h"

#include "OrvaneEqAudioProcessor.h"

MainUI::MainUI (orvane::PluginState& state)
    : pluginState (&state)
{
    setOpaque (true);

    eqComponent = std::make_unique<EQComponent>();
    addAndMakeVisible (*eqComponent);
    addAndMakeVisible (bypassButton);

    bypassButton.setButtonText ("Bypass");
    bypassButton.addListener (this);

    eqComponent->setBounds (0, 0, baseWidth, baseHeight);

    auto& processor = dynamic_cast<OrvaneEqAudioProcessor&> (state.getOwner());
    eqComponent->setMultiEQ (&processor.multiEQ);

    // The display stops the thread again when it goes.
    eqComponent->display.analyser = &processor.analyser;
    processor.analyser.startThread (juce::Thread::Priority::low);

    state.attachButton ("bypass", &bypassButton);

    setSize (baseWidth, baseHeight);
}

MainUI::~MainUI()
{
    // No parameter may reach a control of this editor once it starts going.
    pluginState->detachAllControls();
    juce::PopupMenu::dismissAllActiveMenus();
    eqComponent.reset();
}

void MainUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MainUI::resized()
{
    bypassButton.setBounds (getWidth() - 812, 20, 80, 30);
}
