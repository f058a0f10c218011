#include "DetachableTimer.h"

#include <memory>

namespace orvane
{

struct DetachableTimer::Ticker : private juce::Timer
{
    explicit Ticker (DetachableTimer& o) : owner (&o) {}

    void timerCallback() override
    {
        const juce::ScopedLock sl (lock);
        if (owner == nullptr || ! active)
            return;

        ++depth;
        owner->timerCallback();
        --depth;
    }

    void start (int intervalMs)
    {
        {
            const juce::ScopedLock sl (lock);
            active = true;
        }
        juce::Timer::startTimer (intervalMs);
    }

    void stop()
    {
        // First no new tick is picked; then a tick already running is waited for, and one picked
        // but not yet entered finds the timer inactive.
        juce::Timer::stopTimer();
        const juce::ScopedLock sl (lock);
        active = false;
    }

    bool isRunning() const noexcept { return isTimerRunning(); }
    int interval() const noexcept { return getTimerInterval(); }

    juce::CriticalSection lock;
    DetachableTimer* owner;
    bool active = false;
    int depth = 0;
};

DetachableTimer::DetachableTimer() : ticker (new Ticker (*this)) {}

DetachableTimer::~DetachableTimer()
{
    stopTimer();

    bool inTick = false;
    {
        const juce::ScopedLock sl (ticker->lock);
        ticker->owner = nullptr;
        inTick = ticker->depth > 0;
    }

    // Off the message thread JUCE may have picked the ticker for a tick it has not called yet, and
    // inside a tick the ticker is still on the stack: it is then freed by the message loop, after
    // anything queued for it. Without a message loop nothing ticks and it goes at once.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || (mm->isThisTheMessageThread() && ! inTick))
    {
        delete ticker;
        return;
    }

    std::shared_ptr<Ticker> handedOver (ticker);
    juce::MessageManager::callAsync ([handedOver] {});
}

void DetachableTimer::startTimer (int intervalMs) { ticker->start (intervalMs); }

void DetachableTimer::startTimerHz (int timesPerSecond)
{
    if (timesPerSecond > 0)
        startTimer (1000 / timesPerSecond);
    else
        stopTimer();
}

void DetachableTimer::stopTimer() { ticker->stop(); }

bool DetachableTimer::isTimerRunning() const noexcept { return ticker->isRunning(); }

int DetachableTimer::getTimerInterval() const noexcept { return ticker->interval(); }

const juce::CriticalSection& DetachableTimer::getTickLock() const noexcept { return ticker->lock; }

} // namespace orvane
