/*
 * Turns a float buffer into an in-memory WAV stream (32-bit, canonical channel layout) or FLAC
 * stream (16-bit) through JUCE's writers. It also opens a reader over such a block again, trying
 * WAV first only when asked.
 */
#include "SampleAudioCodec.h"

namespace orvane
{

bool SampleAudioCodec::encode (const juce::AudioBuffer<float>& audio, double sampleRate, bool asWav, juce::MemoryBlock& encoded)
{
    // Emptied first, so every false return leaves an empty block.
    encoded.reset();

    const int numChannels = audio.getNumChannels();

    if (numChannels <= 0)
        return false;

    // The stream writes into encoded from its start. The unique_ptr keeps ownership until a writer
    // exists.
    auto stream = std::make_unique<juce::MemoryOutputStream> (encoded, false);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    constexpr int qualityOptionIndex = 10;

    if (asWav)
    {
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate,
                                           juce::AudioChannelSet::canonicalChannelSet (numChannels),
                                           32, {}, qualityOptionIndex));
    }
    else
    {
        juce::FlacAudioFormat flac;
        writer.reset (flac.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                            16, {}, qualityOptionIndex));
    }

    if (writer == nullptr)
    {
        encoded.reset();
        return false;
    }

    stream.release(); // the writer owns the stream now and flushes it when it is deleted
    const bool written = writer->writeFromFloatArrays (audio.getArrayOfReadPointers(), numChannels, audio.getNumSamples());
    // The writer is deleted here, before the result is judged, so the stream in encoded is
    // complete.
    writer.reset();

    if (! written)
        encoded.reset();

    return written;
}

std::unique_ptr<juce::AudioFormatReader> SampleAudioCodec::openReader (const juce::MemoryBlock& encoded, bool preferWav)
{
    // The stream reads encoded in place without a copy, and the format deletes it when no reader
    // opens on it.
    const auto open = [&encoded] (juce::AudioFormat& format)
    {
        return std::unique_ptr<juce::AudioFormatReader> (
            format.createReaderFor (new juce::MemoryInputStream (encoded, false), true));
    };

    // If WAV does not open, FLAC is tried next.
    if (preferWav)
    {
        juce::WavAudioFormat wav;

        if (auto reader = open (wav))
            return reader;
    }

    juce::FlacAudioFormat flac;
    return open (flac);
}

} // namespace orvane
