#include "BPMAndTimeSignature.h"

namespace orvane
{

BPMAndTimeSignature::BPMAndTimeSignature()
{
    startTimer (timerIntervalMs);
}

BPMAndTimeSignature::~BPMAndTimeSignature()
{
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
