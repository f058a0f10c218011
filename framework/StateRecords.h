#pragma once

#include "EnvelopeShape.h"
#include "FloatListGroup.h"
#include "FloatListProperty.h"
#include "IntListProperty.h"
#include "ModMatrix.h"
#include "SampleData.h"
#include "StateXmlProvider.h"
#include "StepSequencer.h"
#include "WavetableEntry.h"

#include <memory>

namespace orvane
{

/*  The generic records a plug-in state can carry besides parameters and string properties, and
    their places inside the "PluginState" element. PluginState owns one (`StateRecords records;`,
    products register their records through it) and calls it at the marked places of its writer
    and reader; each call is complete in itself and needs nothing else from the state.

    PluginState::createXml (forHost), inside its state lock:
        auto state = std::make_unique<juce::XmlElement> ("PluginState");
        records.writeSamples (*state, forHost, juce::File (currentPresetFile)); // before "preset"
        ... "preset", "bank", "PresetVersion", one attribute per parameter ...
        records.writeEnvelopes (*state);
        ... one attribute per string property ...
        records.writeAfterStringProperties (*state);
            // int lists, wavetables, "Matrix", "SeqPreset", XML providers, float lists, groups.
            // It writes the "SeqPreset" child (the constant one while no product touches the
            // sequencer), so it replaces appendSequencerPreset.

    PluginState::loadFromXml (state, fromHost), inside the load bracket:
        ... preset name, bank, loadedPresetVersion ...
        records.readEnvelopes (*state);
        ... string properties ...
        records.readIntListsAndMatrix (*state);
        ... parameters ...
        records.readAfterParameters (*state, fromHost, juce::File (currentPresetFile), makerFolder);
            // samples, "SeqPreset", XML providers, wavetables, float lists, groups
        ... stateLoadFinished ...

    currentPresetFile is the preset file being saved or loaded; a library sample's file lies beside
    it (host chunks carry such samples inside the element instead). makerFolder holds the wavetables' "Expansions" and "LFOs".
    A registered ModMatrix reloads under the owner's callback lock; a loader that holds a lock of
    its own must take the callback lock first, as a host restore does, or the two can deadlock. */
class StateRecords
{
public:
    StateRecords();

    // Registration, by the product while it constructs its processor. Samples and XML providers
    // stay the product's; everything else is owned here.
    void addSample (SampleData* sample);
    EnvelopeShape& addEnvelopeShape (std::unique_ptr<EnvelopeShape> shape);
    IntListProperty& addIntList (std::unique_ptr<IntListProperty> list);
    WavetableEntry& addWavetable (std::unique_ptr<WavetableEntry> entry);
    ModMatrix& setModMatrix (std::unique_ptr<ModMatrix> matrix);
    void addXmlProvider (StateXmlProvider* provider);
    FloatListProperty& addFloatList (std::unique_ptr<FloatListProperty> list);
    FloatListGroup& addFloatListGroup (std::unique_ptr<FloatListGroup> group);

    StepSequencer& getSequencer() const noexcept { return *sequencer; }
    ModMatrix* getModMatrix() const noexcept { return modMatrix.get(); }
    const juce::Array<SampleData*>& getSamples() const noexcept { return samples; }
    const juce::OwnedArray<EnvelopeShape>& getEnvelopeShapes() const noexcept { return envelopeShapes; }
    const juce::OwnedArray<IntListProperty>& getIntLists() const noexcept { return intLists; }
    const juce::OwnedArray<WavetableEntry>& getWavetables() const noexcept { return wavetables; }
    const juce::OwnedArray<FloatListProperty>& getFloatLists() const noexcept { return floatLists; }
    const juce::OwnedArray<FloatListGroup>& getFloatListGroups() const noexcept { return floatListGroups; }

    // Writing, in the element's order.
    /** Each sample with audio as a child; a library sample of a preset goes to its own file beside
        the preset instead (unless suppressLibraryFiles is set). */
    void writeSamples (juce::XmlElement& state, bool forHost, const juce::File& currentPresetFile) const;
    void writeEnvelopes (juce::XmlElement& state) const;
    /** Int lists, wavetables, "Matrix", "SeqPreset", XML providers, float lists, child groups. */
    void writeAfterStringProperties (juce::XmlElement& state) const;

    // Reading, in the loader's order.
    void readEnvelopes (const juce::XmlElement& state);
    void readIntListsAndMatrix (const juce::XmlElement& state);
    /** Samples, "SeqPreset", XML providers, wavetables, float lists, child groups. */
    void readAfterParameters (const juce::XmlElement& state, bool fromHost,
                              const juce::File& currentPresetFile, const juce::File& makerFolder);

    /** Set: a preset save writes no library sample files. */
    bool suppressLibraryFiles = false;
    /** Set: loads leave the sequencer alone. */
    bool sequencerLocked = false;
    /** Attribute-form wavetables that are not expansion entries lie under "Expansions" when set,
        under "LFOs" when clear. */
    bool wavetablesInExpansions = true;

private:
    void readSamples (const juce::XmlElement& state, bool fromHost, const juce::File& currentPresetFile);
    void readWavetables (const juce::XmlElement& state, const juce::File& makerFolder);

    const std::unique_ptr<StepSequencer> sequencer; // writing a state stamps its version
    std::unique_ptr<ModMatrix> modMatrix;
    juce::Array<SampleData*> samples;
    juce::Array<StateXmlProvider*> xmlProviders;
    juce::OwnedArray<IntListProperty> intLists;
    juce::OwnedArray<EnvelopeShape> envelopeShapes;
    juce::OwnedArray<WavetableEntry> wavetables;
    juce::OwnedArray<FloatListProperty> floatLists;
    juce::OwnedArray<FloatListGroup> floatListGroups;

    JUCE_DECLARE_NON_COPYABLE (StateRecords)
};

} // namespace orvane
