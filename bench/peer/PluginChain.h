#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Hosted plug-ins run one after the other over a stereo signal, in place: a stereo plug-in takes
    both channels, a mono one the channel it was added for. Inputs a plug-in has beyond its audio
    (a side-chain) get silence. Nothing allocates while processing. */
class PluginChain
{
public:
    struct Stage
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        int channel; // 0 left, 1 right, -1 both
        int numBufferChannels;
    };

    void addStereo (std::unique_ptr<juce::AudioPluginInstance> instance);
    void addMono (std::unique_ptr<juce::AudioPluginInstance> instance, int channel);

    void prepare (double sampleRate, int blockSize);
    void process (float* left, float* right, int numSamples);
    void release();

    std::vector<Stage>& getStages() noexcept { return stages; }

private:
    void add (std::unique_ptr<juce::AudioPluginInstance> instance, int channel);

    std::vector<Stage> stages;
    std::vector<float> silence;
    juce::MidiBuffer midi;
};
