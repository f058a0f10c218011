#pragma once

#include "DetachableTimer.h"
#include "LevelSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace orvane
{

/** Measures a two-channel signal on the audio thread and reports smoothed levels on the message
    thread.

    Levels matter only to a view that shows them: the timer runs while the meter has a listener.
    What was handed over while nobody listened is old news, so the first listener starts from
    silence and hears the level of the next block the audio thread finishes.

    The audio thread collects absolute sample values in blocks of blockSize samples and hands a
    finished block to the meter's own timer through an atomic flag; the timer turns it into one
    level per channel and tells the listeners. Listeners are only ever called on the message thread:
    a reset requested from any other thread is forwarded to the next timer tick. The capture buffer
    belongs to the audio thread alone; a reset only asks it to start again at its next call. */
class LevelMeter : public DetachableTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Smoothed peak levels, linear, >= 0; (0, 0) after a reset. */
        virtual void meterLevelsChanged (float left, float right) = 0;
        /** Unsmoothed RMS of the block per channel, linear; only sent while rmsMode is on. */
        virtual void meterValuesChanged (float left, float right) = 0;
    };

    LevelMeter();
    ~LevelMeter() override;

    /** Audio thread: captures |left| and |right|. Allocates nothing and takes no lock. */
    void pushSamples (const float* left, const float* right, int numSamples) noexcept;

    /** Message thread: consumes a handed-over block, if any, and tells the listeners. Public so
        that a caller on the message thread can drive the meter tick by tick. */
    void timerCallback() override;

    /** Clears both blocks and sends (0, 0) to the listeners, keeping the smoothers' states. Any
        thread: the capture is cleared by the audio thread at its next call, a block already handed
        over reads as silence, and the listeners hear of it on the message thread (at once when
        called there, else at the next tick). */
    void reset();

    /** Message thread. The first listener starts the timer, the last one leaving stops it. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    const int updateRateHz = 60;
    bool peakMode = true;
    bool rmsMode = false;
    const int blockSize = 256;

    LevelSmoother leftSmoother, rightSmoother;

private:
    static bool isMessageThread() noexcept;
    bool readyBlockIsSilent() const noexcept;
    void sendLevels (float left, float right);

    juce::ListenerList<Listener> listeners;

    // Owned by the audio thread while blockReady is false, by the timer while it is true.
    juce::AudioBuffer<float> readerBlock;
    uint32_t readerBlockGeneration = 0;

    // The audio thread's alone.
    juce::AudioBuffer<float> captureBlock;
    int writeIndex = 0;
    uint32_t captureGeneration = 0;

    std::atomic<bool> blockReady { false };

    // Counts resets. The audio thread clears its capture whenever it sees a new count, and a block
    // stamped with an older count than the current one was captured before a reset.
    std::atomic<uint32_t> resetGeneration { 0 };
    std::atomic<bool> zeroLevelsPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};

} // namespace orvane
