#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace orvane
{

/** The encoded audio of a state sample: FLAC at 16 bits, or WAV at 32 bits in JUCE's canonical
    channel layout, written into memory and opened from memory again. */
class SampleAudioCodec
{
public:
    /** Encodes every channel and sample of audio; false (and an empty block) when no writer opens or
        the encoder refuses, e.g. for a sample rate FLAC cannot carry. */
    static bool encode (const juce::AudioBuffer<float>& audio, double sampleRate, bool asWav, juce::MemoryBlock& encoded);

    /** A reader over encoded, which must outlive it: WAV first (then FLAC) when preferWav is set,
        FLAC only otherwise; null when neither opens. */
    static std::unique_ptr<juce::AudioFormatReader> openReader (const juce::MemoryBlock& encoded, bool preferWav);

private:
    SampleAudioCodec() = delete;
};

} // namespace orvane
