/*
 * Runs hosted plug-ins in the order they were added, each working in place on the two caller
 * buffers, so one stage's output is the next stage's input. prepare sizes a zeroed scratch block
 * and the MIDI buffer. It must come before process, and no later block may be longer than the
 * prepared size. release frees each instance's resources.
 */
#include "PluginChain.h"

void PluginChain::addStereo (std::unique_ptr<juce::AudioPluginInstance> instance)
{
    add (std::move (instance), -1);
}

void PluginChain::addMono (std::unique_ptr<juce::AudioPluginInstance> instance, int channel)
{
    add (std::move (instance), channel);
}

void PluginChain::add (std::unique_ptr<juce::AudioPluginInstance> instance, int channel)
{
    // The larger of the input and output counts sets how many channel pointers the stage's buffer
    // gets, at most four while processing.
    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    stages.push_back ({ std::move (instance), channel, channels });
}

void PluginChain::prepare (double sampleRate, int blockSize)
{
    silence.assign ((size_t) blockSize, 0.0f);
    midi.ensureSize (256);
    for (auto& s : stages)
        s.instance->prepareToPlay (sampleRate, blockSize);
}

void PluginChain::process (float* left, float* right, int numSamples)
{
    jassert ((size_t) numSamples <= silence.size());
    // The scratch block is zeroed at the start of each call because a stage may have written into
    // it.
    std::fill (silence.begin(), silence.begin() + numSamples, 0.0f);

    for (auto& s : stages)
    {
        // Unused slots point at the scratch block; a mono stage gets only its own channel as real
        // audio.
        float* channels[4] = { silence.data(), silence.data(), silence.data(), silence.data() };
        if (s.channel < 0)
        {
            channels[0] = left;
            channels[1] = right;
        }
        else
        {
            channels[0] = s.channel == 0 ? left : right;
        }

        // Refers to the data in place; up to 32 channels JUCE keeps the pointers without allocating.
        juce::AudioBuffer<float> buffer (channels, juce::jmin (s.numBufferChannels, 4), numSamples);
        midi.clear();
        s.instance->processBlock (buffer, midi);
    }
}

void PluginChain::release()
{
    for (auto& s : stages)
        s.instance->releaseResources();
}
