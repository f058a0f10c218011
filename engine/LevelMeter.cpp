#include "LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

LevelMeter::LevelMeter()
{
    // Rises are followed at once; the release falls to 36.8 % in 10 ms counted in ticks, so it is
    // stepped per tick rather than per sample and never depends on the audio sample rate.
    for (auto* smoother : { &leftSmoother, &rightSmoother })
        smoother->prepare (static_cast<float> (updateRateHz), 0.0, 10.0);

    readerBlock.setSize (2, blockSize);
    readerBlock.clear();
    captureBlock.setSize (2, blockSize);
    captureBlock.clear();
}

LevelMeter::~LevelMeter()
{
    stopTimer();
}

void LevelMeter::addListener (Listener* listener)
{
    if (listener == nullptr || listeners.contains (listener))
        return;

    if (listeners.isEmpty())
    {
        // Without a tick the timer still owns a block handed over long ago, and the smoothers hold
        // whatever they last showed: the audio thread gets the block back, the smoothers start
        // from silence (a rise is taken at once), and the first tick shows the current level.
        blockReady.store (false, std::memory_order_release);
        zeroLevelsPending.store (false, std::memory_order_relaxed);
        leftSmoother.state = 0.0f;
        rightSmoother.state = 0.0f;
        startTimerHz (updateRateHz);
    }

    listeners.add (listener);
}

void LevelMeter::removeListener (Listener* listener)
{
    listeners.remove (listener);

    if (listeners.isEmpty())
        stopTimer();
}

void LevelMeter::pushSamples (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto requestedGeneration = resetGeneration.load (std::memory_order_acquire);

    if (requestedGeneration != captureGeneration)
    {
        captureBlock.clear();
        writeIndex = 0;
        captureGeneration = requestedGeneration;
    }

    auto* captureLeft = captureBlock.getWritePointer (0);
    auto* captureRight = captureBlock.getWritePointer (1);

    for (int k = 0; k < numSamples;)
    {
        // A full block is handed over when the sample after it arrives; while the timer has not
        // taken the previous one yet, the finished block is dropped and overwritten.
        if (writeIndex == blockSize)
        {
            writeIndex = 0;

            if (! blockReady.load (std::memory_order_acquire))
            {
                readerBlock.copyFrom (0, 0, captureBlock, 0, 0, blockSize);
                readerBlock.copyFrom (1, 0, captureBlock, 1, 0, blockSize);
                readerBlockGeneration = captureGeneration;
                blockReady.store (true, std::memory_order_release);
            }
        }

        // Up to the end of the block being captured in one go.
        const int run = std::min (numSamples - k, blockSize - writeIndex);
        for (int j = 0; j < run; ++j)
        {
            captureLeft[writeIndex + j] = std::abs (left[k + j]);
            captureRight[writeIndex + j] = std::abs (right[k + j]);
        }
        writeIndex += run;
        k += run;
    }
}

bool LevelMeter::readyBlockIsSilent() const noexcept
{
    return readerBlock.hasBeenCleared()
        || readerBlockGeneration != resetGeneration.load (std::memory_order_acquire);
}

void LevelMeter::timerCallback()
{
    if (zeroLevelsPending.exchange (false, std::memory_order_acq_rel))
        sendLevels (0.0f, 0.0f);

    if (! blockReady.load (std::memory_order_acquire))
        return;

    const auto silent = readyBlockIsSilent();

    if (peakMode)
    {
        const auto peakLeft = silent ? 0.0f : readerBlock.getMagnitude (0, 0, blockSize);
        const auto peakRight = silent ? 0.0f : readerBlock.getMagnitude (1, 0, blockSize);
        const auto levelLeft = std::abs (leftSmoother.process (peakLeft));
        const auto levelRight = std::abs (rightSmoother.process (peakRight));
        sendLevels (levelLeft, levelRight);
    }

    if (rmsMode)
    {
        const auto rms = [this, silent] (int channel)
        {
            if (silent || blockSize <= 0 || channel >= readerBlock.getNumChannels())
                return 0.0f;

            return readerBlock.getRMSLevel (channel, 0, blockSize);
        };

        const auto rmsLeft = rms (0);
        const auto rmsRight = rms (1);
        listeners.call ([rmsLeft, rmsRight] (Listener& l) { l.meterValuesChanged (rmsLeft, rmsRight); });
    }

    blockReady.exchange (false, std::memory_order_acq_rel);
}

void LevelMeter::reset()
{
    // A block already handed over now carries an older stamp and reads as silence; the audio
    // thread clears its capture when it next sees the new count.
    resetGeneration.fetch_add (1, std::memory_order_acq_rel);

    if (isMessageThread())
        sendLevels (0.0f, 0.0f);
    else
        zeroLevelsPending.store (true, std::memory_order_release);
}

bool LevelMeter::isMessageThread() noexcept
{
    // MessageManager::isThisTheMessageThread takes a mutex, which a reset on the audio thread
    // must not; the message thread's id is fixed once the manager exists.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

void LevelMeter::sendLevels (float left, float right)
{
    listeners.call ([left, right] (Listener& l) { l.meterLevelsChanged (left, right); });
}

} // namespace orvane
