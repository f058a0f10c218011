#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

namespace orvane::host
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Both hosts hand parameter changes to the plug-in with the next block (VST3 as the block's input
    parameter changes, LV2 as patch messages in its control port), so a change made through a host
    parameter reaches the plug-in only once a block runs: one block of silence delivers it. */
inline void deliverParameterChanges (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (silence, midi);
}

/** Runs a stereo signal through the instance in host-sized blocks and returns what comes out. */
inline juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& left,
                                        const std::vector<float>& right)
{
    const int total = (int) left.size();
    juce::AudioBuffer<float> out (2, total);
    out.copyFrom (0, 0, left.data(), total);
    out.copyFrom (1, 0, right.data(), total);

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, n);
        plugin.processBlock (block, midi);
    }
    return out;
}

/** The largest difference between two renderings, and where it first reaches that size. */
struct Difference
{
    double largest = 0.0;
    int channel = -1, sample = -1;
};

inline Difference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference d;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto diff = std::abs ((double) a.getSample (c, i) - (double) b.getSample (c, i));
            if (diff > d.largest)
                d = { diff, c, i };
        }
    return d;
}
} // namespace orvane::host
