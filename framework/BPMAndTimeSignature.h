#pragma once

#include "DetachableTimer.h"

#include <juce_events/juce_events.h>

namespace orvane
{

/** Holds the host tempo and time signature for products that follow them, and tells its listeners
    on the message thread when they changed. */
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

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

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
