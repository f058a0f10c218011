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
    their places inside the "PluginState" element. The state owns one StateRecords and calls it at
    fixed points of its writer and reader:

    PluginState::createXml (forHost):
        auto xml = std::make_unique<juce::XmlElement> ("PluginState");
        records.writeSamples (*xml, forHost, currentPresetFile);   // first: before "preset"
        ... "preset", "bank", "PresetVersion", one attribute per parameter ...
        records.writeEnvelopes (*xml);                              // after the parameters
        ... one attribute per string property ...
        records.writeAfterStringProperties (*xml);                  // last: int lists, wavetables,
                                                                    // "Matrix", "SeqPreset", XML
                                                                    // providers, float lists, groups
    The "SeqPreset" child comes from writeAfterStringProperties; the state writes no other copy.

    PluginState::loadFromXml (state, fromHost), after aboutToLoadState and the preset name, bank
    and version:
        records.readEnvelopes (*state);                             // before the string properties
        ... string properties ...
        records.readIntListsAndMatrix (*state);                     // before the parameters
        ... parameters ...
        records.readAfterParameters (*state, fromHost, currentPresetFile, makerFolder);
        ... stateLoadFinished, updateHostDisplay ...

    currentPresetFile is the preset file being saved or loaded (none for the host chunk); a library
    sample's file lies beside it. makerFolder holds the wavetables' "Expansions" and "LFOs". */
class StateRecords
{
public:
    StateRecords() = default;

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

    StepSequencer& getSequencer() noexcept { return sequencer; }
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
    void writeAfterStringProperties (juce::XmlElement& state);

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

    StepSequencer sequencer;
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
