/*
 * Holds the state's registered records and writes and reads each kind at its own place in the
 * state element, in the order that the state's writer and loader call these methods. Most records
 * are owned here. Samples and XML providers are held as raw pointers and must stay valid while
 * registered. The sequencer exists from construction, so its "SeqPreset" child is written every
 * time. Reads match children by tag ignoring case, and each kind handles an absent entry in its
 * own way: samples clear or load from a library file, providers restore from null, and envelopes
 * and child wavetables keep their values.
 */
#include "StateRecords.h"

#include "StateRecordText.h"

namespace orvane
{

StateRecords::StateRecords() : sequencer (std::make_unique<StepSequencer>())
{
}

void StateRecords::addSample (SampleData* sample)
{
    jassert (sample != nullptr);
    // Registering the same sample twice keeps one entry, so it is written and read only once.
    samples.addIfNotAlreadyThere (sample);
}

EnvelopeShape& StateRecords::addEnvelopeShape (std::unique_ptr<EnvelopeShape> shape)
{
    // The returned reference stays valid as long as this object does, since the array owns the
    // shape.
    return *envelopeShapes.add (std::move (shape));
}

IntListProperty& StateRecords::addIntList (std::unique_ptr<IntListProperty> list)
{
    return *intLists.add (std::move (list));
}

WavetableEntry& StateRecords::addWavetable (std::unique_ptr<WavetableEntry> entry)
{
    return *wavetables.add (std::move (entry));
}

ModMatrix& StateRecords::setModMatrix (std::unique_ptr<ModMatrix> matrix)
{
    // Setting a new matrix destroys the previous one, so a reference returned by an earlier call
    // would then dangle.
    modMatrix = std::move (matrix);
    return *modMatrix;
}

void StateRecords::addXmlProvider (StateXmlProvider* provider)
{
    jassert (provider != nullptr);
    xmlProviders.addIfNotAlreadyThere (provider);
}

FloatListProperty& StateRecords::addFloatList (std::unique_ptr<FloatListProperty> list)
{
    return *floatLists.add (std::move (list));
}

FloatListGroup& StateRecords::addFloatListGroup (std::unique_ptr<FloatListGroup> group)
{
    return *floatListGroups.add (std::move (group));
}

//==============================================================================
void StateRecords::writeSamples (juce::XmlElement& state, bool forHost, const juce::File& currentPresetFile) const
{
    for (auto* sample : samples)
    {
        if (! sample->hasAudio())
            continue;

        // For a host chunk every sample with audio is embedded, library samples included; for a
        // preset, only non-library samples are embedded.
        if (! sample->fromLibrary || forHost)
        {
            if (auto element = sample->toXml())
                state.addChildElement (element.release());
        }
        else if (! suppressLibraryFiles)
        {
            const auto file = SampleData::libraryFileFor (currentPresetFile);

            // A preset without a path yields no file, so its library sample is written nowhere,
            // and the element gets no child for it either.
            if (file != juce::File())
                if (auto element = sample->toXml())
                    element->writeTo (file, {});
        }
    }
}

void StateRecords::writeEnvelopes (juce::XmlElement& state) const
{
    for (auto* shape : envelopeShapes)
        state.addChildElement (shape->toXml().release());
}

void StateRecords::writeAfterStringProperties (juce::XmlElement& state) const
{
    for (auto* list : intLists)
        state.setAttribute (list->name, list->toText());

    for (auto* entry : wavetables)
    {
        if (entry->isChild)
            state.addChildElement (entry->toXml().release());
        else
            state.setAttribute (entry->name, entry->fileValue);
    }

    if (modMatrix != nullptr)
        state.addChildElement (modMatrix->toXml().release());

    // Written unconditionally; toXml sets the sequencer's version to 2 as it builds the element.
    state.addChildElement (sequencer->toXml().release());

    for (auto* provider : xmlProviders)
        if (auto element = provider->createStateXml())
            state.addChildElement (element.release());

    for (auto* list : floatLists)
        state.setAttribute (list->name, list->toText());

    for (auto* group : floatListGroups)
        state.addChildElement (group->toXml().release());
}

//==============================================================================
void StateRecords::readEnvelopes (const juce::XmlElement& state)
{
    for (auto* shape : envelopeShapes)
        if (auto* element = StateRecordText::findChild (state, shape->name))
            shape->readFromXml (*element);
}

void StateRecords::readIntListsAndMatrix (const juce::XmlElement& state)
{
    for (auto* list : intLists)
        list->readFromText (state.getStringAttribute (list->name));

    // Passes null when there is no "Matrix" child, so the matrix decides what an absent block
    // means.
    if (modMatrix != nullptr)
        modMatrix->readFromXml (StateRecordText::findChild (state, "Matrix"));
}

void StateRecords::readAfterParameters (const juce::XmlElement& state, bool fromHost,
                                        const juce::File& currentPresetFile, const juce::File& makerFolder)
{
    readSamples (state, fromHost, currentPresetFile);

    // With sequencerLocked set, the "SeqPreset" child is ignored and the current steps stay.
    if (! sequencerLocked)
        if (auto* element = StateRecordText::findChild (state, "SeqPreset"))
            sequencer->readFromXml (*element);

    for (auto* provider : xmlProviders)
        provider->restoreFromStateXml (StateRecordText::findChild (state, provider->getStateXmlName()));

    readWavetables (state, makerFolder);

    for (auto* list : floatLists)
        list->readFromText (state.getStringAttribute (list->name));

    for (auto* group : floatListGroups)
    {
        auto* element = StateRecordText::findChild (state, group->name);

        // findChild ignores case but the group reads only an exact tag match, so for a group named
        // "Env" a child tagged "ENV" is skipped.
        if (element != nullptr && element->getTagName() == group->name)
            group->readFromXml (*element);
    }
}

void StateRecords::readSamples (const juce::XmlElement& state, bool fromHost, const juce::File& currentPresetFile)
{
    for (auto* sample : samples)
    {
        // An embedded element always wins. Otherwise, a library sample being loaded from a preset
        // looks beside the preset file, and a host restore or a non-library sample without an
        // element is cleared.
        if (auto* element = StateRecordText::findChild (state, sample->name))
            sample->readFromXml (*element);
        else if (sample->fromLibrary && ! fromHost)
            sample->startLibraryLoad (SampleData::libraryFileFor (currentPresetFile));
        else
            sample->clear();
    }
}

void StateRecords::readWavetables (const juce::XmlElement& state, const juce::File& makerFolder)
{
    for (auto* entry : wavetables)
    {
        if (entry->isChild)
        {
            if (auto* element = StateRecordText::findChild (state, entry->name))
                entry->readFromXml (*element);

            continue;
        }

        // Without a maker folder, attribute-form wavetables are left as they are.
        if (makerFolder == juce::File())
            continue;

        const auto text = state.getStringAttribute (entry->name);
        // Expansion entries always resolve under "Expansions"; other entries follow
        // wavetablesInExpansions.
        const auto base = makerFolder.getChildFile (entry->isExpansion || wavetablesInExpansions ? "Expansions" : "LFOs");
        const auto file = WavetableEntry::resolveFile (base, text);

        // A stored path that would leave its folder is not followed.
        if (file == juce::File())
            continue;

        // fileValue changes only when the path resolves, so a refused path keeps the previous text
        // for the next write.
        entry->fileValue = text;
        entry->loadFromFile (file, entry->isExpansion);
    }
}

} // namespace orvane
