#include "Analyser.h"

#include <cmath>

namespace
{
// Rises are taken at once; falls reach 36.8 % in 5 ms counted in smoother steps at the sample
// rate. The smoother is stepped once per frame, so the fall really takes 64 x 5 ms = 320 ms.
constexpr double binAttackMs = 1.0e-6;
constexpr double binReleaseMs = 5.0;
constexpr float firstTilt = 0.02f;
} // namespace

template <typename SampleType>
Analyser<SampleType>::Analyser()
    : juce::Thread ("Orvane-Analyser"),
      inverseFftSize (1.0f / (float) fftSize),
      tiltStep (3.0 / (double) (fftSize / 2)),
      numBins (fftSize / 2)
{
    spectrumPath.preallocateSpace (3 * numBins + 8);
    averageBuffer.clear();
    fftFrame.clear();
    fifoBuffer.clear();

    for (auto& entry : spectrum)
        entry.store (0.0f, std::memory_order_relaxed);

    addListener (&exitWaker);
}

template <typename SampleType>
Analyser<SampleType>::~Analyser()
{
    stopThread (stopTimeoutMs);
    removeListener (&exitWaker);
}

template <typename SampleType>
void Analyser<SampleType>::prepare (double newSampleRate)
{
    sampleRate.store ((float) newSampleRate, std::memory_order_release);
    discardQueue();
}

template <typename SampleType>
void Analyser<SampleType>::discardQueue() noexcept
{
    auto expected = (int) readerIdle;

    if (readerState.compare_exchange_strong (expected, readerResetting, std::memory_order_acquire))
    {
        fifo.reset();
        discardPending.store (false, std::memory_order_relaxed);
        readerState.store (readerIdle, std::memory_order_release);
    }
    else
    {
        // The reader is copying a frame right now; it empties the queue at its next pass.
        discardPending.store (true, std::memory_order_release);
    }
}

template <typename SampleType>
void Analyser<SampleType>::pushBlock (const juce::AudioBuffer<SampleType>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels <= 0 || fifo.getFreeSpace() < numSamples)
        return;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    auto* storage = fifoBuffer.getWritePointer (0);
    const auto* first = buffer.getReadPointer (0);
    juce::FloatVectorOperations::copy (storage + start1, first, size1);
    juce::FloatVectorOperations::copy (storage + start2, first + size1, size2);

    for (int channel = 1; channel < numChannels; ++channel)
    {
        const auto* source = buffer.getReadPointer (channel);
        juce::FloatVectorOperations::add (storage + start1, source, size1);
        juce::FloatVectorOperations::add (storage + start2, source + size1, size2);
    }

    fifo.finishedWrite (size1 + size2);
}

template <typename SampleType>
void Analyser<SampleType>::run()
{
    while (! threadShouldExit())
    {
        if (! analyseNextFrame())
            wakeEvent.wait (pollIntervalMs);
    }
}

template <typename SampleType>
bool Analyser<SampleType>::analyseNextFrame() noexcept
{
    // Before the first prepare the smoothers hold their construction defaults, which diverge.
    const auto rate = sampleRate.load (std::memory_order_acquire);

    if (! (rate > 0.0f))
        return false;

    if (rate != coefficientRate)
        applyCoefficients (rate);

    if (! readFrame())
        return false;

    auto* frame = fftFrame.getWritePointer (0);
    window.multiplyWithWindowingTable (frame, (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (frame);
    averageMagnitudes (frame);
    smoothAndTilt();
    return true;
}

template <typename SampleType>
bool Analyser<SampleType>::readFrame() noexcept
{
    auto expected = (int) readerIdle;

    if (! readerState.compare_exchange_strong (expected, readerReading, std::memory_order_acquire))
        return false; // prepare is emptying the queue; try again at the next pass

    if (discardPending.exchange (false, std::memory_order_acquire))
        fifo.finishedRead (fifo.getNumReady());

    const auto haveFrame = fifo.getNumReady() >= fftSize;

    if (haveFrame)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fftSize, start1, size1, start2, size2);

        fftFrame.clear();
        auto* frame = fftFrame.getWritePointer (0);
        const auto* storage = fifoBuffer.getReadPointer (0);

        for (int i = 0; i < size1; ++i)
            frame[i] = (float) storage[start1 + i];

        for (int i = 0; i < size2; ++i)
            frame[size1 + i] = (float) storage[start2 + i];

        // Only after the copy, so the writer can never overwrite samples still being read.
        // Consecutive frames overlap by seven eighths.
        fifo.finishedRead (hopSize);
    }

    readerState.store (readerIdle, std::memory_order_release);
    return haveFrame;
}

template <typename SampleType>
void Analyser<SampleType>::applyCoefficients (float rate) noexcept
{
    for (int bin = 0; bin < numBins; ++bin)
        binSmoothers[(size_t) bin].prepare (rate, binAttackMs, binReleaseMs);

    coefficientRate = rate;
}

template <typename SampleType>
void Analyser<SampleType>::averageMagnitudes (const float* magnitudes) noexcept
{
    // Channel 0 is the running sum of the slot channels, each slot one frame divided by
    // (slots x bins): channel 0 is then the mean over the slots of the magnitudes / bins.
    const auto numChannels = averageBuffer.getNumChannels();
    const auto numSamples = averageBuffer.getNumSamples();
    auto* sum = averageBuffer.getWritePointer (0);
    auto* slot = averageBuffer.getWritePointer (averageSlot);

    juce::FloatVectorOperations::subtract (sum, slot, numSamples);
    juce::FloatVectorOperations::multiply (slot, magnitudes, 1.0f / (float) ((numChannels - 1) * numSamples), numSamples);
    juce::FloatVectorOperations::add (sum, slot, numSamples);

    if (++averageSlot >= numChannels)
        averageSlot = 1;
}

template <typename SampleType>
void Analyser<SampleType>::smoothAndTilt() noexcept
{
    const auto* average = averageBuffer.getReadPointer (0);
    auto tilt = firstTilt;

    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto level = binSmoothers[(size_t) bin].process (std::abs (average[bin]));
        spectrum[(size_t) bin].store (level * tilt, std::memory_order_relaxed);
        tilt = (float) ((double) tilt + tiltStep);
    }
}

template class Analyser<float>;
