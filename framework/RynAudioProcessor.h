#pragma once

#include "PluginState.h"

#include <atomic>

namespace orvane
{

/** The framework's processor base: owns the plug-in state, answers the host's fixed queries and
    keeps the audio thread off the engine while a state loads. Suspensions nest, so that a
    structural change inside a state load does not end the load's suspension early. */
class RynAudioProcessor : public juce::AudioProcessor,
                          public PluginState::Listener
{
public:
    explicit RynAudioProcessor (const BusesProperties& buses);
    ~RynAudioProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }

    virtual void pauseProcessing();
    virtual void resumeProcessing();
    virtual float upgradeParameterValue (const juce::String& parameterID, int loadedVersion, float normalisedValue);

    void aboutToLoadState() override { pauseProcessing(); }
    void stateLoadFinished() override { resumeProcessing(); }

    /** Limits of a remembered editor size read from a host chunk: a size is taken at the nearest
        size on the editor's ratio within them (EditorSizeRule), and a size that is not
        positive in both dimensions counts as none (0 x 0). They are the editor's own resizing
        limits: its base size of 1202 x 722 and a quarter of it. */
    static constexpr int minEditorWidth = 300;
    static constexpr int maxEditorWidth = 1202;
    static constexpr int minEditorHeight = 180;
    static constexpr int maxEditorHeight = 722;

    /** How many pauses are waiting for their resume; processing runs again at zero. */
    int getSuspensionDepth() const noexcept { return suspensionDepth.load(); }

    /** Counted suspend: the first pause suspends, the matching last resume lets audio through.
        Structural engine changes use these directly, without the product's engine reset. */
    void pushSuspension();
    void popSuspension();

    PluginState pluginState;
    std::atomic<int> editorWidth { 0 };
    std::atomic<int> editorHeight { 0 };

private:
    void recordEditorSize();
    void readEditorSize();
    void adoptEditorSizeProperties (const juce::XmlElement& state);
    static std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes);

    std::atomic<int> suspensionDepth { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RynAudioProcessor)
};

} // namespace orvane
