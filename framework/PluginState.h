#pragma once

#include "BPMAndTimeSignature.h"
#include "ParameterUpdatePoller.h"
#include "RynAudioParameter.h"
#include "StateRecords.h"
#include "StringProperty.h"
#include "orvaneDefaultLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** The registry of one plug-in instance: parameters in host order, lookup by ID with a fallback
    that is never null, the preset identity, the data folders, a small property map shared with the
    editor, and the look-and-feel the editor installs. It also writes and reads the whole state as
    the "PluginState" XML element (host chunk and preset files) and keeps the preset list. */
class PluginState : public RynAudioParameter::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void aboutToLoadState() {}
        virtual void stateLoadFinished() {}
        virtual void stateNotification() {}
        virtual void stateRestored() {}
    };

    /** Called with the preset name to show once a save dialog has finished, and with why the
        preset was not saved (empty when it was saved or the dialog was cancelled). */
    using SaveDialogCallback = std::function<void (const juce::String& nameToShow, const juce::String& failure)>;

    explicit PluginState (juce::AudioProcessor& owner);
    ~PluginState() override;

    void parameterValueChanged (RynAudioParameter*) override {}
    void midiLearnRequested (RynAudioParameter* parameter, int command) override;

    /** Registers with the host (which takes ownership) and with this registry, in call order. */
    void addParameter (RynAudioParameter* parameter);
    void addParameterCallback (const juce::String& parameterID, const RynAudioParameter::ValueCallback& callback);
    void addParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener);
    void removeParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener);

    /** The first registered parameter with exactly this ID, or the "dummy" fallback; never null. */
    RynAudioParameter* findParameter (const juce::String& parameterID) const;

    /** Binding the editor's controls by parameter ID (message thread). An ID that no parameter
        has binds to the fallback parameter, which detachAllControls does not reach. */
    void attachSlider (const juce::String& parameterID, juce::Slider* slider);
    void attachButton (const juce::String& parameterID, juce::Button* button);
    void attachComboBox (const juce::String& parameterID, juce::ComboBox* comboBox);

    /** Unbinds every control of every registered parameter, before the editor's controls go. */
    void detachAllControls();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    juce::ListenerList<Listener>& getListeners() noexcept { return listeners; }

    const juce::Array<RynAudioParameter*>& getParameters() const noexcept { return parameters; }

    /** Message thread: runs now the updates that the poller would run at its next tick. */
    void runPendingParameterUpdates() { updatePoller.runPendingUpdates(); }
    RynAudioParameter& getDummyParameter() noexcept { return *dummyParameter; }
    juce::AudioProcessor& getOwner() const noexcept { return owner; }

    /** The folder the maker's products share: ~/.config/Orvane Audio on Linux, where users can write. */
    static juce::File defaultMakerFolder();

    //==============================================================================
    // String properties

    /** Appends a property whose value and default are both value; no check for the name, nobody told. */
    StringProperty* addStringProperty (const juce::String& name, const juce::String& value);

    /** The first property of exactly this name, or null. */
    StringProperty* findStringProperty (const juce::String& name) const;

    /** Sets the first property of this name, or adds one when there is none; nobody is told. */
    void setStringPropertyValue (const juce::String& name, const juce::String& value);

    int getNumStringProperties() const noexcept { return stringProperties.size(); }
    StringProperty* getStringProperty (int index) const noexcept { return stringProperties[index]; }

    //==============================================================================
    // State XML

    /** The whole state as a new "PluginState" element. */
    std::unique_ptr<juce::XmlElement> createXml (bool forHost) const;

    /** Applies a "PluginState" element (tag compared ignoring case); anything else changes nothing.
        The listeners hear aboutToLoadState before the first field changes and stateLoadFinished
        after the last. */
    void loadFromXml (const juce::XmlElement* state, bool fromHost);

    /** Whether loadFromXml would apply the element: a "PluginState" element, its tag compared
        ignoring case, whichever version of the framework wrote it (a state without
        "PresetVersion" or without some parameters is an older one, read with defaults). */
    static bool isStateElement (const juce::XmlElement* element) noexcept;

    /** path up to its last "." (searched over the whole path) followed by extension, which brings
        its own dot. */
    static juce::File makeFileNameWithExtension (const juce::String& path, const juce::String& extension);

    /** Leading blanks, an optional sign and digits, as C atoi reads them; saturates instead of
        overflowing, and text without digits gives 0. */
    static int parseLeadingInt (const juce::String& text);

    /** A normalised value as a state may carry it: not finite gives the fallback, others are held
        to 0..1. */
    static float sanitiseNormalisedValue (double value, float fallback) noexcept;

    /** Held while the state is written or loaded and around a preset save, so that none of them
        sees another half done. Recursive. Never taken by the audio thread; when both are needed it
        is taken before the processor's callback lock. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** The preset name and bank read under the state lock, for threads other than the loader. */
    juce::String getPresetName() const;
    juce::String getBank() const;

    //==============================================================================
    // Preset files and folders

    /** Creates the product folder and its presets folder when missing; a failure is ignored, so
        that an instance also works without a writable data folder. */
    void createDataFolders();

    /** presetFiles = the preset files of the presets folder and of its direct subfolders (banks). */
    void refreshPresetList();

    /** The state a preset file holds, read as untrusted text; null when the file cannot be read
        or parsed, or when its XML is not a state of this plug-in (another root element), with the
        reason in words in whyNot when given. */
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file, juce::String* whyNot = nullptr);

    /** Writes the state as a preset file named after the file and its folder. On failure nothing
        changes (name, bank, current file, list), the old file keeps its content and whyNot, when
        given, receives the reason in words. */
    bool savePreset (const juce::File& file, juce::String* whyNot = nullptr);

    /** Opens the save dialog and returns at once with the name to show meanwhile (the current
        one); whenDone, when given, later receives the name to show once the dialog has finished. */
    juce::String savePresetViaFileChooser (SaveDialogCallback whenDone = nullptr);

    /** What the save dialog does with the user's answer (an empty file when cancelled): saves
        with the preset extension and tells whenDone the name to show. When the extension changed
        the file and a file of that name exists, the dialog is shown again on that file instead, so
        that the overwrite is confirmed. An answer that is no preset file (see whyNotAPresetFile)
        writes nothing and tells whenDone why. */
    void handleSaveDialogResult (const juce::File& chosen, SaveDialogCallback whenDone);

    /** The file a save dialog answer is saved to: its extension replaced by the preset extension. */
    juce::File presetFileForChoice (const juce::File& chosen) const;

    /** The preset file for a preset name: always directly inside the presets folder. */
    juce::File presetFileForName (const juce::String& name) const;

    /** A name that is a legal file name of its own: no path separators, no "..", no leading dots,
        no characters that file systems refuse, bounded length; never empty. */
    static juce::String makeLegalPresetName (const juce::String& name);

    /** Why the save dialog's answer cannot be saved as a preset (a folder, a place other than the
        presets folder or one of its banks, a name that is no legal file name), or empty when it can. */
    juce::String whyNotAPresetFile (const juce::File& chosen) const;

    BPMAndTimeSignature tempo;
    std::unique_ptr<orvaneDefaultLookAndFeel> lookAndFeel;

    bool learnPending = false;
    bool unlearnPending = false;
    RynAudioParameter* learnTarget = nullptr;

    juce::File makerFolder;
    juce::File productFolder;
    juce::String presetExtension { "orvane" };
    int presetVersion = 1;
    int loadedPresetVersion = 1;
    juce::String productFolderName;
    juce::HashMap<juce::String, juce::var> properties;
    juce::StringArray presetFiles;
    juce::String presetName { "Orvane" };
    juce::String bank { "Factory" };
    juce::File presetsFolder;
    juce::String currentPresetFile;

    /** The generic records (samples, sequencer, matrix, envelopes, lists, wavetables, XML
        providers, child groups) a product registers; written and read with the rest of the state. */
    StateRecords records;

private:
    void launchSaveDialog (const juce::File& initialFile, SaveDialogCallback whenDone);
    float readParameterValue (const juce::XmlElement& state, const RynAudioParameter& parameter) const;
    static juce::String writeXmlFile (const juce::XmlElement& xml, const juce::File& file);

    juce::Array<RynAudioParameter*> parameters;
    juce::ListenerList<Listener> listeners;
    juce::AudioProcessor& owner;
    juce::OwnedArray<StringProperty> stringProperties;
    mutable juce::CriticalSection stateLock;
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::unique_ptr<RynAudioParameter> dummyParameter;
    ParameterUpdatePoller updatePoller;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginState)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginState)
};

} // namespace orvane
