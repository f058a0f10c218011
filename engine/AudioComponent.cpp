/*
 * Default behaviour of the base audio block. prepareToPlay and prepare only store the rate, block
 * size and channel count. The JUCE-buffer overload picks a path by channel count: two channels go
 * straight to the stereo path, and one channel is run through the stereo path with scratchBuffer
 * standing in as the right channel.
 */
#include "AudioComponent.h"

#include <algorithm>

namespace orvane
{
AudioComponent::AudioComponent()
{
    // All of it: a long mono buffer reads the scratch channel's tail too.
    std::fill (std::begin (scratchBuffer), std::end (scratchBuffer), 0.0f);
}

AudioComponent::~AudioComponent() = default;

float AudioComponent::processSample (float)
{
    return 0.0f;
}

void AudioComponent::process (float* data, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        data[i] = processSample (data[i]);
}

void AudioComponent::process (float*, float*, int)
{
}

void AudioComponent::process (juce::AudioBuffer<float>& buffer)
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (channels == 2)
    {
        buffer.setNotClear();
        process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }
    else if (channels == 1)
    {
        buffer.setNotClear();
        float* left = buffer.getWritePointer (0);
        // A 40000-sample mono buffer runs as pieces of 16384, 16384 and 7232 samples. The scratch
        // channel's output is never read back.
        for (int start = 0; start < numSamples; start += scratchSize)
            process (left + start, scratchBuffer, std::min (scratchSize, numSamples - start));
    }
}

void AudioComponent::prepareToPlay (double newSampleRate, int newBlockSize, int newNumChannels)
{
    prepare (newSampleRate);
    blockSize = newBlockSize;
    numChannels = newNumChannels;
}

void AudioComponent::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
}

void AudioComponent::setOwner (juce::AudioProcessor* newOwner)
{
    owner = newOwner;
}
} // namespace orvane
