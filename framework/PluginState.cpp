#include "PluginState.h"

#include "FolderListing.h"
#include "RynAudioProcessor.h"
#include "SafeXmlReader.h"

#include <cmath>
#include <limits>

namespace orvane
{

PluginState::PluginState (juce::AudioProcessor& ownerProcessor)
    : lookAndFeel (std::make_unique<orvaneDefaultLookAndFeel>()),
      makerFolder (defaultMakerFolder()),
      productFolder (makerFolder),
      owner (ownerProcessor),
      dummyParameter (std::make_unique<RynAudioParameter> ("dummy", "dum", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f))
{
    presetFiles.ensureStorageAllocated (500);
    parameters.ensureStorageAllocated (300);
    properties.set ("uiRatio", 1.0);
    lookAndFeel->pluginState = this;
    updatePoller.add (dummyParameter.get());
}

PluginState::~PluginState()
{
    // A dialog still open, or its answer still queued, must not reach a state that is gone.
    masterReference.clear();
    saveChooser.reset();
    updatePoller.stop();

    // Registered parameters outlive the state (the processor base deletes them afterwards), so
    // they must stop pointing at it.
    for (auto* p : parameters)
        p->removeListener (this);
}

juce::File PluginState::defaultMakerFolder()
{
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Application Support").getChildFile ("Orvane Audio");
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvane Audio");
   #endif
}

void PluginState::midiLearnRequested (RynAudioParameter* parameter, int command)
{
    if (command == 1)
        learnPending = true;
    else if (command == 2)
        unlearnPending = true;
    else
        return;

    learnTarget = parameter;
}

void PluginState::addParameter (RynAudioParameter* parameter)
{
    jassert (parameter != nullptr);
    owner.addParameter (parameter);
    parameters.add (parameter);
    // Listening first: once the poller holds the parameter, its updates may run on another thread.
    parameter->addListener (this);
    updatePoller.add (parameter);
    parameter->notRegistered = false;
    parameter->noGesture = false;
}

void PluginState::addParameterCallback (const juce::String& parameterID, const RynAudioParameter::ValueCallback& callback)
{
    jassert (callback != nullptr);
    auto* parameter = findParameter (parameterID);
    parameter->addValueCallback (callback);
    callback (parameter->getDenormalisedValue());
}

void PluginState::addParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener)
{
    findParameter (parameterID)->addListener (listener);
}

void PluginState::removeParameterListener (const juce::String& parameterID, RynAudioParameter::Listener* listener)
{
    findParameter (parameterID)->removeListener (listener);
}

RynAudioParameter* PluginState::findParameter (const juce::String& parameterID) const
{
    for (auto* p : parameters)
        if (p->getParameterID() == parameterID)
            return p;

    // Everything bound to an ID that no parameter has lands silently on the fallback: where
    // assertions are on, a miss is reported, as it is almost always a misspelt ID.
    jassertfalse;
    return dummyParameter.get();
}

void PluginState::attachSlider (const juce::String& parameterID, juce::Slider* slider)
{
    findParameter (parameterID)->attachSlider (slider);
}

void PluginState::attachButton (const juce::String& parameterID, juce::Button* button)
{
    findParameter (parameterID)->attachButton (button);
}

void PluginState::attachComboBox (const juce::String& parameterID, juce::ComboBox* comboBox)
{
    findParameter (parameterID)->attachComboBox (comboBox, true);
}

void PluginState::detachAllControls()
{
    for (auto* p : parameters)
        p->detachControls();
}

//==============================================================================
StringProperty* PluginState::addStringProperty (const juce::String& name, const juce::String& value)
{
    const juce::ScopedLock sl (stateLock);
    return stringProperties.add (new StringProperty (name, value));
}

StringProperty* PluginState::findStringProperty (const juce::String& name) const
{
    const juce::ScopedLock sl (stateLock);

    for (auto* property : stringProperties)
        if (property->getName() == name)
            return property;

    return nullptr;
}

void PluginState::setStringPropertyValue (const juce::String& name, const juce::String& value)
{
    const juce::ScopedLock sl (stateLock);

    if (auto* property = findStringProperty (name))
        property->setValue (value);
    else
        addStringProperty (name, value);
}

juce::String PluginState::getPresetName() const
{
    const juce::ScopedLock sl (stateLock);
    return presetName;
}

juce::String PluginState::getBank() const
{
    const juce::ScopedLock sl (stateLock);
    return bank;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginState::createXml (bool forHost) const
{
    const juce::ScopedLock sl (stateLock);
    auto state = std::make_unique<juce::XmlElement> ("PluginState");

    records.writeSamples (*state, forHost, juce::File (currentPresetFile));

    if (presetName.isNotEmpty())
        state->setAttribute ("preset", presetName);

    if (bank.isNotEmpty())
        state->setAttribute ("bank", bank);

    state->setAttribute ("PresetVersion", presetVersion);

    // A host may have stored a value that is not a number; it is written as the default, which is
    // also what reading it back would give (and JUCE's number writer must not see a NaN).
    for (auto* p : parameters)
    {
        const auto value = p->getValue();
        state->setAttribute (juce::Identifier (p->getParameterID()),
                             (double) (std::isfinite (value) ? value : p->getDefaultValue()));
    }

    records.writeEnvelopes (*state);

    for (auto* property : stringProperties)
        state->setAttribute (property->getIdentifier(), property->getValue());

    // Int lists, wavetables, "Matrix", "SeqPreset", XML providers, float lists, child groups.
    records.writeAfterStringProperties (*state);

    return state;
}

float PluginState::sanitiseNormalisedValue (double value, float fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return (float) juce::jlimit (0.0, 1.0, value);
}

float PluginState::readParameterValue (const juce::XmlElement& state, const RynAudioParameter& parameter) const
{
    const auto& id = parameter.getParameterID();
    const auto fallback = parameter.getDefaultValue();

    auto value = state.hasAttribute (id)
                   ? sanitiseNormalisedValue (state.getStringAttribute (id).getDoubleValue(), fallback)
                   : fallback;

    if (loadedPresetVersion < presetVersion)
        if (auto* processor = dynamic_cast<RynAudioProcessor*> (&owner))
            value = sanitiseNormalisedValue (processor->upgradeParameterValue (id, loadedPresetVersion, value), fallback);

    return value;
}

void PluginState::loadFromXml (const juce::XmlElement* state, bool fromHost)
{
    if (! isStateElement (state))
        return;

    {
        const juce::ScopedLock sl (stateLock);

        listeners.call ([] (Listener& l) { l.aboutToLoadState(); });

        presetName = state->getStringAttribute ("preset");
        bank = state->getStringAttribute ("bank");
        loadedPresetVersion = parseLeadingInt (state->getStringAttribute ("PresetVersion"));

        records.readEnvelopes (*state);

        for (auto* property : stringProperties)
        {
            const auto& name = property->getName();
            property->setValue (state->hasAttribute (name) ? state->getStringAttribute (name)
                                                           : property->getDefaultValue());
            property->notifyListeners();
        }

        records.readIntListsAndMatrix (*state);

        for (auto* p : parameters)
            p->setValue (readParameterValue (*state, *p));

        // Samples, "SeqPreset", XML providers, wavetables, float lists and child groups.
        records.readAfterParameters (*state, fromHost, juce::File (currentPresetFile), makerFolder);

        listeners.call ([] (Listener& l) { l.stateLoadFinished(); });
    }

    // Hosts that do not read every value back after a load (JUCE's LV2 wrapper passes on only
    // the values a plug-in announces) would otherwise go on showing and automating the old ones.
    for (auto* p : parameters)
        p->sendValueChangedMessageToListeners (p->getValue());

    owner.updateHostDisplay();
}

bool PluginState::isStateElement (const juce::XmlElement* element) noexcept
{
    return element != nullptr && element->getTagName().equalsIgnoreCase ("PluginState");
}

juce::File PluginState::makeFileNameWithExtension (const juce::String& path, const juce::String& extension)
{
    // Only the file's own name loses its extension: a dot in a folder name must not send the file
    // into another folder, and a path that names no file gives no file.
    if (! juce::File::isAbsolutePath (path))
        return {};

    return juce::File (path).withFileExtension (extension);
}

int PluginState::parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

//==============================================================================
void PluginState::createDataFolders()
{
    for (const auto& folder : { productFolder, presetsFolder })
        if (folder.getFullPathName().isNotEmpty() && ! folder.isDirectory())
            folder.createDirectory(); // failure ignored: the instance works without its folders
}

void PluginState::refreshPresetList()
{
    const juce::ScopedLock sl (stateLock);
    listFilesInFolder (presetsFolder, presetFiles, "*." + presetExtension, false);
}

std::unique_ptr<juce::XmlElement> PluginState::readPresetFile (const juce::File& file, juce::String* whyNot)
{
    juce::String error;
    auto xml = SafeXmlReader::parseFile (file, &error);

    // Well-formed XML of anything else would load nothing, yet be taken for the preset loaded.
    if (xml != nullptr && ! isStateElement (xml.get()))
    {
        xml.reset();
        error = "it holds XML, but no preset of this plug-in";
    }

    if (whyNot != nullptr)
        *whyNot = error;

    return xml;
}

bool PluginState::savePreset (const juce::File& file, juce::String* whyNot)
{
    const juce::ScopedLock sl (stateLock);

    const auto previousName = presetName;
    const auto previousBank = bank;
    const auto previousFile = currentPresetFile;

    presetName = file.getFileNameWithoutExtension();
    bank = file.getParentDirectory().getFileName();
    currentPresetFile = file.getFullPathName();

    juce::String failure;
    if (file.getFullPathName().isEmpty())
        failure = "no file was named";
    else if (file.isDirectory())
        failure = "\"" + file.getFullPathName() + "\" is a folder";
    else
        failure = writeXmlFile (*createXml (false), file);

    if (failure.isEmpty())
    {
        refreshPresetList();
        currentPresetFile = file.getFullPathName();
        return true;
    }

    presetName = previousName;
    bank = previousBank;
    currentPresetFile = previousFile;

    if (whyNot != nullptr)
        *whyNot = failure;
    return false;
}

juce::String PluginState::writeXmlFile (const juce::XmlElement& xml, const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return "the folder \"" + folder.getFullPathName() + "\" does not exist";

    // As XmlElement::writeTo does it, with the reason kept: a temporary file beside the target
    // replaces the target only once the whole text is written, so a failure leaves the old file.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return "the file could not be created in \"" + folder.getFullPathName() + "\" ("
                   + out.getStatus().getErrorMessage() + ")";

        xml.writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return "writing the file failed (" + out.getStatus().getErrorMessage() + ")";
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return "the written file could not take the place of \"" + file.getFileName() + "\"";

    return {};
}

juce::File PluginState::presetFileForChoice (const juce::File& chosen) const
{
    return chosen.withFileExtension (presetExtension);
}

namespace
{
// Characters that a file system refuses or that would make the name a path.
const juce::String refusedInNames ("/\\:*?\"<>|");
constexpr int maxPresetNameBytes = 200; // room for the extension within the usual 255 bytes of a file name

bool isRefusedInName (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || refusedInNames.containsChar (c);
}
} // namespace

juce::String PluginState::makeLegalPresetName (const juce::String& name)
{
    juce::String legal;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isRefusedInName (c))
            legal << juce::String::charToString (c);
    }

    // Leading dots would make "..", "." or a hidden file; trailing dots and blanks vanish on some
    // file systems.
    legal = legal.trim();
    while (legal.startsWithChar ('.'))
        legal = legal.substring (1).trimStart();
    legal = legal.trimCharactersAtEnd (". ");

    while (legal.getNumBytesAsUTF8() > (size_t) maxPresetNameBytes)
        legal = legal.dropLastCharacters (1);

    return legal.isEmpty() ? juce::String ("Untitled") : legal;
}

juce::String PluginState::whyNotAPresetFile (const juce::File& chosen) const
{
    // The answer as the user typed it when it lies in the presets folder, whole otherwise.
    const auto shown = chosen.isAChildOf (presetsFolder) ? chosen.getRelativePathFrom (presetsFolder)
                                                         : chosen.getFullPathName();

    if (chosen == presetsFolder || shown.isEmpty())
        return "the name is empty";
    if (chosen.isDirectory())
        return "\"" + shown + "\" is a folder, not a preset name";

    const auto target = presetFileForChoice (chosen);
    const auto folder = target.getParentDirectory();
    const bool inBank = folder.getParentDirectory() == presetsFolder && folder.isDirectory();

    if (folder != presetsFolder && ! inBank)
        return "\"" + shown + "\" is not a name in the Presets folder or in one of its banks"
               " (a preset name cannot hold \"/\" or \"..\")";

    const auto name = target.getFileNameWithoutExtension();

    if (name.isEmpty())
        return "the name is empty";

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (isRefusedInName (p.getAndAdvance()))
            return "a preset name cannot hold any of " + refusedInNames + " or control characters";
    if (name != makeLegalPresetName (name))
        return name.getNumBytesAsUTF8() > (size_t) maxPresetNameBytes
                 ? "the name is longer than " + juce::String (maxPresetNameBytes) + " bytes"
                 : juce::String ("a preset name cannot start with a dot or a blank, nor end with one");

    return {};
}

juce::File PluginState::presetFileForName (const juce::String& name) const
{
    return presetsFolder.getChildFile (makeLegalPresetName (name) + "." + presetExtension);
}

juce::String PluginState::savePresetViaFileChooser (SaveDialogCallback whenDone)
{
    const auto nameNow = getPresetName();

    // One dialog at a time: a second click on Save while it is open changes nothing.
    if (saveChooser == nullptr)
        launchSaveDialog (presetFileForName (nameNow), std::move (whenDone));

    return nameNow;
}

void PluginState::launchSaveDialog (const juce::File& initialFile, SaveDialogCallback whenDone)
{
    saveChooser = std::make_unique<juce::FileChooser> ("Save...", initialFile, "*." + presetExtension, true);

    juce::WeakReference<PluginState> weakThis (this);
    constexpr int flags = juce::FileBrowserComponent::saveMode
                        | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;

    saveChooser->launchAsync (flags, [weakThis, whenDone] (const juce::FileChooser& chooser)
    {
        // Finished from the message queue rather than from inside the chooser, which may then be
        // replaced or deleted safely.
        juce::MessageManager::callAsync ([weakThis, whenDone, chosen = chooser.getResult()]
        {
            if (auto* state = weakThis.get())
            {
                state->saveChooser.reset();
                state->handleSaveDialogResult (chosen, whenDone);
            }
        });
    });
}

void PluginState::handleSaveDialogResult (const juce::File& chosen, SaveDialogCallback whenDone)
{
    const auto tell = [&whenDone] (const juce::String& name, const juce::String& failure)
    {
        if (whenDone != nullptr)
            whenDone (name, failure);
    };

    if (chosen == juce::File())
    {
        tell (getPresetName(), {});
        return;
    }

    // Nothing is written outside the presets folder and its banks, nor under a name that would
    // not be the file's own.
    if (const auto whyNot = whyNotAPresetFile (chosen); whyNot.isNotEmpty())
    {
        tell (getPresetName(), whyNot);
        return;
    }

    const auto target = presetFileForChoice (chosen);

    // The dialog asked about overwriting the file the user named, not this one.
    if (target != chosen && target.exists())
    {
        launchSaveDialog (target, std::move (whenDone));
        return;
    }

    juce::String failure;
    const bool saved = savePreset (target, &failure);
    tell (saved ? chosen.getFileNameWithoutExtension() : getPresetName(), failure);
}

} // namespace orvane
