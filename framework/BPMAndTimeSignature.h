#pragma once

#include "DetachableTimer.h"

#include <juce_events/juce_events.h>

namespace orvane
{

/** Holds the host tempo and time signature for products that follow them, and tells its listeners
    on the message thread when they changed.

    The check runs every 100 ms, but only while somebody listens: with nobody to tell, a tick has
    nothing to do, and a project may hold many instances, each of whose timers the message loop
    would otherwise run ten times a second for nothing. Listeners come and go on the message thread. */
class BPMAndTimeSignature : private DetachableTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tempoOrTimeSignatureChanged (int denominator, int numerator, double bpm) = 0;
    };

    BPMAndTimeSignature();
    ~BPMAndTimeSignature() override;

    void addListener (Listener* l);
    void removeListener (Listener* l);

    double getTempo() const noexcept { return tempo; }
    int getNumerator() const noexcept { return numerator; }
    int getDenominator() const noexcept { return denominator; }

    static constexpr int timerIntervalMs = 100;

private:
    void timerCallback() override;

    juce::ListenerList<Listener> listeners;
    double tempo = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool changed = false;
};

} // namespace orvane
