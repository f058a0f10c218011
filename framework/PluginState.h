#pragma once

#include "BPMAndTimeSignature.h"
#include "RynAudioParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{

/** The registry of one plug-in instance: parameters in host order, lookup by ID with a fallback
    that is never null, the preset identity, the data folders, a small property map shared with the
    editor, and the look-and-feel the editor installs. */
class PluginState : public RynAudioParameter::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void aboutToLoadState() {}
        virtual void stateLoadFinished() {}
        virtual void stateNotification() {}
        virtual void stateRestored() {}
    };

    explicit PluginState (juce::AudioProcessor& owner);
    ~PluginState() override;

    void parameterValueChanged (RynAudioParameter*) override {}
    void midiLearnRequested (RynAudioParameter* parameter, int command) override;

    /** Registers with the host (which takes ownership) and with this registry, in call order. */
    void addParameter (RynAudioParameter* parameter);
    void addParameterCallback (const juce::String& parameterID, const RynAudioParameter::ValueCallback& callback);
    void addParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener);
    void removeParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener);

    /** The first registered parameter with exactly this ID, or the "dummy" fallback; never null. */
    RynAudioParameter* findParameter (const juce::String& parameterID) const;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    juce::ListenerList<Listener>& getListeners() noexcept { return listeners; }

    const juce::Array<RynAudioParameter*>& getParameters() const noexcept { return parameters; }
    RynAudioParameter& getDummyParameter() noexcept { return *dummyParameter; }
    juce::AudioProcessor& getOwner() const noexcept { return owner; }

    /** The folder the maker's products share: ~/.config/Orvane Audio on Linux, where users can write. */
    static juce::File defaultMakerFolder();

    BPMAndTimeSignature tempo;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;

    bool learnPending = false;
    bool unlearnPending = false;
    RynAudioParameter* learnTarget = nullptr;

    juce::File makerFolder;
    juce::File productFolder;
    juce::String presetExtension { "orvane" };
    int presetVersion = 1;
    int loadedPresetVersion = 1;
    juce::String productFolderName;
    juce::HashMap<juce::String, juce::var> properties;
    juce::StringArray presetFiles;
    juce::String presetName { "Orvane" };
    juce::String bank { "Factory" };
    juce::File presetsFolder;

private:
    juce::Array<RynAudioParameter*> parameters;
    juce::ListenerList<Listener> listeners;
    juce::AudioProcessor& owner;
    std::unique_ptr<RynAudioParameter> dummyParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginState)
};

} // namespace orvane
