#include "ParameterUpdatePoller.h"

#include "SharedPollerTick.h"

namespace orvane
{

ParameterUpdatePoller::ParameterUpdatePoller()
{
    parameters.ensureStorageAllocated (300);
    SharedPollerTick::add (*this);
}

ParameterUpdatePoller::~ParameterUpdatePoller()
{
    stop();
}

void ParameterUpdatePoller::stop()
{
    // First the tick no longer picks this poller, then a pass already running is waited for.
    SharedPollerTick::remove (*this);

    // Forgotten as well: the owner may delete some of them before the poller goes.
    const juce::ScopedLock sl (lock);
    for (auto* p : parameters)
        p->setUpdateSignal (nullptr);
    parameters.clear();
}

void ParameterUpdatePoller::add (RynAudioParameter* parameter)
{
    const juce::ScopedLock sl (lock);
    if (parameter == nullptr || ! parameters.addIfNotAlreadyThere (parameter))
        return;

    parameter->setUpdateSignal (&anyPending);
    // A request made before the parameter knew the flag.
    if (parameter->isUpdatePending())
        anyPending.store (true, std::memory_order_release);
}

void ParameterUpdatePoller::runPendingUpdates()
{
    if (! hasPendingUpdates())
        return;

    const juce::ScopedLock sl (lock);

    // Cleared before the pass: a request raised during it is run by this pass or the next.
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return;

    for (auto* p : parameters)
        p->runPendingUpdate();
}

} // namespace orvane
