#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** The framework's step sequencer settings as the state carries them in its "SeqPreset" child. The
    step list is guarded by getLock(), which is recursive. */
class StepSequencer
{
public:
    struct Step
    {
        int first = 0;
        int second = 0;
        float third = 0.5f;
        float fourth = 1.0f; // not carried by the state
        bool flag = false;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sequencerChanged() = 0;
    };

    /** Steps read from one state never exceed this; the surplus is dropped. */
    static constexpr int maxSteps = 4096;

    /** Appends a step at the end of the list, under the lock. */
    void addStep (int first, int second, float third, bool flag);
    void clearSteps();
    int getNumSteps() const;
    Step getStep (int index) const;

    /** The "SeqPreset" child; sets version to 2 first, as every written state is of version 2. */
    std::unique_ptr<juce::XmlElement> toXml();

    /** Replaces the steps and settings from a "SeqPreset" element, then tells the listeners. */
    void readFromXml (const juce::XmlElement& element);

    juce::CriticalSection& getLock() const noexcept { return lock; }
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    int arpMode = 0;
    int stepCount = 16;
    double speed = 0.0;
    juce::String name { "---" };
    bool human = false;
    int version = 2;

private:
    mutable juce::CriticalSection lock;
    juce::OwnedArray<Step> steps;
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
