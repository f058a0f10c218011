/*
 * Keeps the sequencer's steps under a lock and converts them to and from the "SeqPreset" element,
 * whose "Seq" attribute holds each step's items flattened into one comma list. Writing always
 * stamps version 2 with four items per step. Reading also accepts the older three-item form,
 * rebuilds the step list whole, and then notifies the listeners on the caller's thread.
 */
#include "StepSequencer.h"

#include "StateRecordText.h"

namespace orvane
{

void StepSequencer::addStep (int first, int second, float third, bool flag)
{
    // The step is built before the lock is taken, so the locked section holds only the append.
    auto step = std::make_unique<Step>();
    step->first = first;
    step->second = second;
    step->third = third;
    step->flag = flag;

    const juce::ScopedLock sl (lock);
    steps.add (step.release());
}

void StepSequencer::clearSteps()
{
    const juce::ScopedLock sl (lock);
    steps.clear();
}

int StepSequencer::getNumSteps() const
{
    const juce::ScopedLock sl (lock);
    return steps.size();
}

StepSequencer::Step StepSequencer::getStep (int index) const
{
    const juce::ScopedLock sl (lock);

    // An index outside the list yields a default Step instead of failing.
    if (auto* step = steps[index])
        return *step;

    return {};
}

std::unique_ptr<juce::XmlElement> StepSequencer::toXml()
{
    version = 2;

    juce::StringArray items;

    {
        const juce::ScopedLock sl (lock);

        for (auto* step : steps)
        {
            items.add (juce::String (step->first));
            items.add (juce::String (step->second));
            // The third value is written with five decimals, so 0.333333f is stored as "0.33333".
            items.add (juce::String ((double) step->third, 5));
            items.add (step->flag ? "1" : "0");
        }
    }

    auto element = std::make_unique<juce::XmlElement> ("SeqPreset");
    element->setAttribute ("Version", juce::String (version));
    element->setAttribute ("Seq", items.joinIntoString (","));
    StateRecordText::setDoubleAttribute (*element, "Speed", speed);
    element->setAttribute ("Steps", stepCount);
    element->setAttribute ("ArpMode", arpMode);
    element->setAttribute ("Name", name);
    element->setAttribute ("Human", human ? 1 : 0);
    return element;
}

void StepSequencer::readFromXml (const juce::XmlElement& element)
{
    // A missing "Version" reads as 1, so states without one are parsed with three items per step.
    version = element.hasAttribute ("Version") ? StateRecordText::parseInt (element.getStringAttribute ("Version")) : 1;

    {
        const juce::ScopedLock sl (lock);
        steps.clear();

        // Version 2 carries four items per step, older versions three and no flag. A trailing group
        // that is not whole is dropped, as is everything past maxSteps.
        const int itemsPerStep = version == 2 ? 4 : 3;
        // The split is capped at maxSteps whole steps, so "Seq" text cannot produce more steps
        // than that.
        const auto items = StateRecordText::splitList (element.getStringAttribute ("Seq"), maxSteps * itemsPerStep);

        // With ten version-2 items, steps are built from items 0-3 and 4-7, and items 8 and 9 are
        // dropped.
        for (int i = 0; i + itemsPerStep <= items.size(); i += itemsPerStep)
            addStep (StateRecordText::parseInt (items[i]),
                     StateRecordText::parseInt (items[i + 1]),
                     StateRecordText::parseFloat (items[i + 2]),
                     itemsPerStep == 4 && StateRecordText::parseInt (items[i + 3]) != 0);
    }

    // Each attribute that is absent keeps the field's current value rather than resetting it.
    if (element.hasAttribute ("Speed"))
        speed = StateRecordText::parseDouble (element.getStringAttribute ("Speed"));
    if (element.hasAttribute ("Steps"))
        stepCount = juce::jlimit (0, maxSteps, StateRecordText::parseInt (element.getStringAttribute ("Steps")));
    if (element.hasAttribute ("ArpMode"))
        arpMode = StateRecordText::parseInt (element.getStringAttribute ("ArpMode"));
    if (element.hasAttribute ("Name"))
        name = element.getStringAttribute ("Name");
    if (element.hasAttribute ("Human"))
        human = StateRecordText::parseInt (element.getStringAttribute ("Human")) != 0;

    // Listeners are called after the lock is released, on whichever thread loaded the state.
    listeners.call ([] (Listener& l) { l.sequencerChanged(); });
}

} // namespace orvane
