#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace juce
{
class AudioProcessor;
}

namespace orvane
{
/** The framework's base of audio blocks: prepared with a sample rate, then run over a mono buffer, a
    stereo pair or a JUCE buffer. The defaults do nothing useful on their own; a derived class
    overrides what it processes. */
class AudioComponent
{
public:
    static constexpr int scratchSize = 16384;

    AudioComponent();
    virtual ~AudioComponent();

    /** One sample of the mono path; the default gives silence. */
    virtual float processSample (float input);

    /** Runs processSample over the buffer in place, in order. */
    virtual void process (float* data, int numSamples);

    /** The stereo path; the default leaves both channels as they are. */
    virtual void process (float* left, float* right, int numSamples);

    /** A JUCE buffer: two channels go to the stereo path; one channel goes to it with scratchBuffer as
        the right channel, in pieces of at most scratchSize samples; any other channel count is left
        untouched, its clear flag included. */
    virtual void process (juce::AudioBuffer<float>& buffer);

    /** Calls prepare, then stores blockSize and numChannels. */
    virtual void prepareToPlay (double sampleRate, int blockSize, int numChannels);

    /** Stores the sample rate. */
    virtual void prepare (double sampleRate);

    virtual void setOwner (juce::AudioProcessor* newOwner);

    juce::String name;
    juce::AudioProcessor* owner = nullptr; // not owned
    float scratchBuffer[scratchSize];
    int numChannels = 2;
    int blockSize = 0;
    double sampleRate = 44100.0;
};
} // namespace orvane
