#include "ParameterUpdatePoller.h"

namespace orvane
{

ParameterUpdatePoller::ParameterUpdatePoller()
{
    parameters.ensureStorageAllocated (300);
    startTimer (intervalMs);
}

ParameterUpdatePoller::~ParameterUpdatePoller()
{
    stopTimer();
}

void ParameterUpdatePoller::add (RynAudioParameter* parameter)
{
    const juce::ScopedLock sl (getTickLock());
    if (parameter != nullptr)
        parameters.addIfNotAlreadyThere (parameter);
}

void ParameterUpdatePoller::runPendingUpdates()
{
    const juce::ScopedLock sl (getTickLock());
    for (auto* p : parameters)
        p->runPendingUpdate();
}

} // namespace orvane
