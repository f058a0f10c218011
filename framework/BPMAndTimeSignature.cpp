/*
 * Starts the timer with the first listener and stops it when the last one goes. A tick that finds
 * changed set passes the stored tempo and signature to every listener, then clears the flag.
 */
#include "BPMAndTimeSignature.h"

namespace orvane
{

BPMAndTimeSignature::BPMAndTimeSignature() = default;

BPMAndTimeSignature::~BPMAndTimeSignature()
{
    stopTimer();
}

void BPMAndTimeSignature::addListener (Listener* l)
{
    listeners.add (l);
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
}

void BPMAndTimeSignature::removeListener (Listener* l)
{
    listeners.remove (l);
    if (listeners.isEmpty())
        stopTimer();
}

void BPMAndTimeSignature::timerCallback()
{
    if (! changed)
        return;

    listeners.call ([this] (Listener& l) { l.tempoOrTimeSignatureChanged (denominator, numerator, tempo); });
    changed = false;
}

} // namespace orvane
