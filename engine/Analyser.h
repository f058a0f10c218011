#pragma once

#include "LevelSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>

/** The live spectrum of the processed output.

    The audio thread queues every processed block (channels summed) in a lock-free FIFO; the
    analyser's own low-priority thread takes overlapping 512-sample frames from it, 64 samples
    apart, windows and transforms them, smooths each bin with a fast rise and a slow fall, applies
    a fixed upward tilt and leaves the result in `spectrum`, which the display reads without locks.

    Threads: pushBlock is the audio thread's (single writer of the queue); run is the analyser
    thread's (single reader of the queue, sole writer of the work buffers, smoothers and spectrum);
    prepare may come from a host thread or from the audio thread while the analyser thread runs,
    so it only publishes the new rate and asks for the queue to be emptied. */
template <typename SampleType>
class Analyser : public juce::Thread
{
public:
    static constexpr int fftOrder = 9;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hopSize = fftSize / 8;
    static constexpr int fifoSize = 4097;
    static constexpr int maxBins = 2048;
    static constexpr int pollIntervalMs = 5;

    /** Time-out for stopThread. The loop notices a stop request within one frame, so this is a
        safety margin only: the thread is never meant to be killed. */
    static constexpr int stopTimeoutMs = 5000;

    Analyser();
    ~Analyser() override;

    /** Sets the rate and discards whatever is queued. Any thread, also while the analyser thread
        runs; the bins' coefficients follow the rate before the next frame. */
    void prepare (double newSampleRate);

    /** Audio thread: queues the block as the sum of its channels, whole or not at all. Blocks
        that do not fit (at most 4096 samples can wait) are dropped. Never waits, never allocates. */
    void pushBlock (const juce::AudioBuffer<SampleType>& buffer) noexcept;

    /** Analyses one frame when 512 samples are queued and the analyser has been prepared; returns
        whether it did. The thread's body calls it; it is public so that a caller that is the
        queue's only reader (the thread not running) can step the analysis frame by frame. */
    bool analyseNextFrame() noexcept;

    /** Samples waiting in the queue. */
    int getNumQueued() const noexcept { return fifo.getNumReady(); }

    float getSpectrum (int bin) const noexcept { return spectrum[(size_t) bin].load (std::memory_order_relaxed); }

    // Read by the display on the message thread; none of them changes after construction.
    const juce::NormalisableRange<float> levelRange { -96.0f, 0.0f, 0.001f, 1.5f, false };
    const float inverseFftSize;
    const double tiltStep;
    const int numBins;

    /** The display's scratch path for the spectrum curve; the analyser never touches it. */
    juce::Path spectrumPath;

    /** 0 until the first prepare; no frame is analysed before. */
    std::atomic<float> sampleRate { 0.0f };

    /** Smoothed, tilted magnitude per bin; the first numBins entries are used. Written by the
        analyser thread, read by the display, relaxed: a paint may mix two consecutive frames. */
    std::array<std::atomic<float>, maxBins> spectrum;

private:
    void run() override;
    bool readFrame() noexcept;
    void applyCoefficients (float rate) noexcept;
    void averageMagnitudes (const float* magnitudes) noexcept;
    void smoothAndTilt() noexcept;
    void discardQueue() noexcept;

    struct ExitWaker : juce::Thread::Listener
    {
        explicit ExitWaker (juce::WaitableEvent& e) : event (e) {}
        void exitSignalSent() override { event.signal(); }
        juce::WaitableEvent& event;
    };

    // Waited on between polls of the queue; a stop request signals it so that stopping never
    // waits for a poll. The audio thread does not signal it: signalling takes a mutex.
    juce::WaitableEvent wakeEvent;
    ExitWaker exitWaker { wakeEvent };

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true };
    juce::AudioBuffer<float> fftFrame { 1, 2 * fftSize };
    juce::AudioBuffer<float> averageBuffer { 2, fftSize / 2 };
    int averageSlot = 1;
    std::array<LevelSmoother, maxBins> binSmoothers;
    float coefficientRate = 0.0f;

    // The queue. Its storage is sized once here and never changes, so that no position a late
    // frame or an early block holds can fall outside it.
    juce::AbstractFifo fifo { fifoSize };
    juce::AudioBuffer<SampleType> fifoBuffer { 1, fifoSize };

    // Emptying the queue moves the read position, which is the reader's. prepare does it itself
    // when the reader is idle and otherwise leaves it to the reader's next pass.
    enum ReaderState { readerIdle, readerReading, readerResetting };
    std::atomic<int> readerState { readerIdle };
    std::atomic<bool> discardPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Analyser)
};
