#include "EQComponent.h"

#include "orvaneDefaultLookAndFeel.h"
#include "ShippedSchemes.h"

#include <BinaryData.h>

#include <algorithm>

EQComponent::EQComponent()
{
    setOpaque (true);
    addAndMakeVisible (display);
    addAndMakeVisible (logoButton);

    logoButton.setButtonText ({});
    logoButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    logoButton.setWantsKeyboardFocus (false); // clicks on Return, as the framework's buttons would

    const auto logo = juce::ImageCache::getFromMemory (OrvaneBinaryData::logo_png, OrvaneBinaryData::logo_pngSize);
    // A copy of its own: the schemes recolour it in place, and the cache's image is shared.
    logoImage = logo.rescaled (logo.getWidth() / 2, logo.getHeight() / 2);

    logoButton.setBounds (24, 20, logoImage.getWidth(), logoImage.getHeight());
    logoButton.addListener (this);
}

EQComponent::~EQComponent() = default;

void EQComponent::setMultiEQ (MultiEQ* engine)
{
    multiEQ = engine;
    display.setMultiEQ (engine);
    pluginState = engine->pluginState;

    addAndMakeVisible (presetComboBox);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (presetsLabel);
    addAndMakeVisible (schemesLabel);

    for (auto* label : { &presetsLabel, &schemesLabel })
        label->setFont (juce::Font (20.0f, juce::Font::plain));
    presetsLabel.setText ("Presets:", juce::dontSendNotification);
    schemesLabel.setText ("Schemes:", juce::dontSendNotification);

    presetComboBox.addListener (this);
    presetComboBox.setText (pluginState->getPresetName(), juce::sendNotificationAsync);
    presetComboBox.drawEdges = false;

    saveButton.addListener (this);
    saveButton.setButtonText ("Save...");
    saveButton.setClickingTogglesState (false);

    addAndMakeVisible (schemeComboBox);
    schemeComboBox.addListener (this);
    schemeComboBox.drawEdges = false;
    schemeComboBox.getRootMenu()->clear();
    // Before the list and the start-up selection read the folder, as an installation would leave it.
    ShippedSchemes::installMissing (pluginState->productFolder);
    fillSchemeList();

    refreshPresetList();
    applyStartupScheme();

    // Added last, so that it lies above the display and its band panels.
    addChildComponent (failureNotice);
}

void EQComponent::fillSchemeList()
{
    juce::StringArray names;
    listFileNames (ColourScheme::schemesFolderIn (pluginState->productFolder), names, "*.xml");
    names.sortNatural();

    for (int i = 0; i < names.size(); ++i)
        schemeComboBox.getRootMenu()->addItem (i + 1, names[i], true, names[i] == currentSchemeName);
}

void EQComponent::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}

void EQComponent::paintOverChildren (juce::Graphics& g)
{
    // The notice is the one child above the logo.
    if (failureNotice.isVisible())
        g.excludeClipRegion (failureNotice.getBoundsInParent());

    if (logoImage.isValid())
        g.drawImageAt (logoImage, 24, 20);
}

void EQComponent::resized()
{
    const int w = getWidth();
    display.setBounds (0, 20, w, getHeight() - 20);
    schemesLabel.setBounds (w - 305, 20, 90, 30);
    schemeComboBox.setBounds (w - 212, 20, 105, 30);
    saveButton.setBounds (w - 435, 20, 100, 30);
    presetsLabel.setBounds (w - 712, 20, 80, 30);
    presetComboBox.setBounds (w - 632, 20, 190, 30);
}

//==============================================================================
int EQComponent::compareFilesByName (const juce::File& a, const juce::File& b)
{
    return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false);
}

void EQComponent::refreshPresetList()
{
    auto& files = pluginState->presetFiles;

    if (files.size() >= 2)
        std::sort (files.begin(), files.end(), [] (const juce::String& a, const juce::String& b)
        {
            return compareFilesByName (juce::File (a), juce::File (b)) < 0;
        });

    presetComboBox.getRootMenu()->clear();

    // A host thread may be restoring a state, which writes the name under the state lock.
    const auto current = pluginState->getPresetName();

    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = juce::File (files[i]).getFileNameWithoutExtension();
        presetComboBox.getRootMenu()->addItem (i + 1, name, true, name == current);
    }
}

void EQComponent::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();

    if (box == &schemeComboBox)
    {
        if (id >= 1)
            loadColourScheme (box->getText());
    }
    else if (box == &presetComboBox)
    {
        loadPreset (id);
    }
}

void EQComponent::loadPreset (int itemId)
{
    // The box's own notification of the name it was given, which is no choice.
    if (itemId < 1)
        return;

    // Whatever stops the load, the box goes back to the name of what is loaded.
    const auto showLoadedName = [this] { presetComboBox.setText (pluginState->getPresetName(), juce::dontSendNotification); };

    // An item the list no longer has (the folder was rescanned elsewhere) names no preset.
    const auto path = itemId <= pluginState->presetFiles.size() ? pluginState->presetFiles[itemId - 1] : juce::String();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
    {
        showLoadedName();
        return;
    }

    const juce::File file (path);
    if (! file.existsAsFile())
    {
        showLoadedName();
        presetNotLoaded (file, "the file is no longer there");
        return;
    }

    juce::String error;
    const auto xml = orvane::PluginState::readPresetFile (file, &error);

    if (xml == nullptr)
    {
        reportPresetFailure (file, error);
        showLoadedName();
        presetNotLoaded (file, error);
        return;
    }

    failureNotice.dismiss();

    // Host threads write and read the state under this lock; they must never see half a preset.
    const juce::ScopedLock sl (pluginState->getStateLock());
    pluginState->currentPresetFile = path;
    pluginState->loadFromXml (xml.get(), false);
    pluginState->presetName = file.getFileNameWithoutExtension();
    pluginState->bank = file.getParentDirectory().getFileName();
}

void EQComponent::presetNotLoaded (const juce::File& preset, const juce::String& reason)
{
    const auto shown = preset.isAChildOf (pluginState->presetsFolder) ? preset.getRelativePathFrom (pluginState->presetsFolder)
                                                                      : preset.getFullPathName();
    failureNotice.show ("Preset not loaded",
                        "\"" + shown + "\" could not be loaded: " + reason + ". The sound is as it was.");
}

void EQComponent::reportPresetFailure (const juce::File& preset, const juce::String& error) const
{
    const auto report = pluginState->productFolder.getChildFile (presetReportFileName);

    if (! report.exists())
        report.create();

    const auto text = error + " -- Name :" + preset.getFileName();

    juce::TemporaryFile temporary (report, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return;

        out.writeText (text, false, false, "\r\n");
        out.flush();
        if (out.getStatus().failed())
            return;
    }

    // The folder may have gone meanwhile (another instance, the user): then there is nothing to move.
    if (temporary.getFile().existsAsFile())
        temporary.overwriteTargetFileWithTemporary();
}

//==============================================================================
void EQComponent::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        pluginState->savePresetViaFileChooser (makeSaveCompletion());
    }
    else if (button == &logoButton)
    {
        juce::URL (makerWebsite).launchInDefaultBrowser();
    }
}

orvane::PluginState::SaveDialogCallback EQComponent::makeSaveCompletion()
{
    return [safeThis = juce::Component::SafePointer<EQComponent> (this)] (const juce::String& name, const juce::String& failure)
    {
        if (safeThis != nullptr)
            safeThis->showSavedPresetName (name, failure);
    };
}

void EQComponent::showSavedPresetName (const juce::String& name, const juce::String& failure)
{
    if (failure.isNotEmpty())
        failureNotice.show ("Preset not saved", "The preset was not saved: " + failure + ".");
    else
        failureNotice.dismiss();

    // The list first, so that the name selects the item it now has; no notification, so that
    // showing the name never loads a file: a cancelled dialog keeps the user's edits, and a preset
    // just written is not read back.
    refreshPresetList();
    presetComboBox.setText (name, juce::dontSendNotification);
}

//==============================================================================
void EQComponent::applyStartupScheme()
{
    const auto name = ColourScheme::readSelection (pluginState->productFolder);
    if (! name.has_value())
        return;

    const auto folder = ColourScheme::schemesFolderIn (pluginState->productFolder);
    juce::String whyNot;

    if (const auto scheme = ColourScheme::load (folder, *name, &whyNot))
    {
        useScheme (*name, *scheme);
        return;
    }

    // The selection stays as it is, so that a mended file comes back at the next start; meanwhile
    // the shipped default keeps the editor readable, shown but not recorded as the user's choice.
    const juce::String fallbackName (ColourScheme::fallbackSchemeName);
    const auto fallback = *name != fallbackName ? ColourScheme::load (folder, fallbackName) : std::nullopt;

    if (fallback.has_value())
    {
        showScheme (fallbackName, *fallback, juce::dontSendNotification);
        schemeNotApplied (*name, whyNot, "The scheme \"" + fallbackName + "\" is shown instead.");
    }
    else
    {
        schemeNotApplied (*name, whyNot, "The editor keeps its own colours.");
    }
}

void EQComponent::loadColourScheme (const juce::String& name)
{
    juce::String whyNot;
    const auto scheme = ColourScheme::load (ColourScheme::schemesFolderIn (pluginState->productFolder), name, &whyNot);

    if (! scheme.has_value())
    {
        // The box names what the editor shows, not the choice that failed.
        schemeComboBox.setText (schemeInUse, juce::dontSendNotification);
        schemeNotApplied (name, whyNot, "The colours are as they were.");
        return;
    }

    useScheme (name, *scheme);
}

void EQComponent::useScheme (const juce::String& name, const ColourScheme& scheme)
{
    if (failureNotice.getHeading() == schemeNotAppliedHeading)
        failureNotice.dismiss();

    // Setting the box's text selects the scheme's item, whose notification applies it once more.
    showScheme (name, scheme, juce::sendNotificationAsync);
    saveColourSchemeSelection (name + ".xml");
}

void EQComponent::showScheme (const juce::String& name, const ColourScheme& scheme, juce::NotificationType boxNotification)
{
    currentSchemeName = name;
    schemeInUse = name;
    schemeComboBox.setText (name, boxNotification);
    applyScheme (scheme);
}

void EQComponent::schemeNotApplied (const juce::String& name, const juce::String& reason, const juce::String& outcome)
{
    failureNotice.show (schemeNotAppliedHeading,
                        "\"" + name + ".xml\" could not be used: " + reason + ". " + outcome);
}

void EQComponent::applyScheme (const ColourScheme& scheme)
{
    fillColour = scheme.background;
    display.setColour (EQDisplay::backgroundColourId, scheme.background);
    display.setColour (EQDisplay::lineColourId, scheme.eqLine);

    auto* colours = pluginState->lookAndFeel.get();
    if (colours != nullptr)
        colours->setColour (juce::Slider::rotarySliderFillColourId, scheme.eqLine);

    display.setColour (EQDisplay::gridColourId, scheme.gridLines);
    display.setColour (EQDisplay::firstBandColourId, scheme.firstBand);
    display.setColour (EQDisplay::bandMenuBackgroundColourId, scheme.bandMenuBackground);

    if (logoImage.isValid() && logoImage.getWidth() > 0 && logoImage.getHeight() > 0)
    {
        for (int x = 0; x < logoImage.getWidth(); ++x)
            for (int y = 0; y < logoImage.getHeight(); ++y)
                logoImage.setPixelAt (x, y, scheme.mainUIText.withAlpha (logoImage.getPixelAt (x, y).getAlpha()));
    }

    display.setColour (EQDisplay::textColourId, scheme.mainUIText);

    if (colours != nullptr)
    {
        colours->setColour (juce::TextButton::buttonColourId, scheme.buttonBackground);
        colours->setColour (juce::TextButton::buttonOnColourId, scheme.eqLine);
        colours->setColour (orvane::orvaneDefaultLookAndFeel::accentColourId, scheme.eqLine);
        colours->setColour (juce::ToggleButton::textColourId, scheme.mainUIText);
        colours->setColour (juce::Label::textColourId, scheme.mainUIText);
        colours->setColour (juce::ComboBox::textColourId, scheme.mainUIText);
    }

    display.setColour (EQDisplay::analyserColourId, scheme.analyser);

    // The bands and their panels once more from the colours now in place, as the display itself
    // recolours them (its edge fades follow its background there too).
    display.colourChanged();
    repaint();
}

void EQComponent::saveColourSchemeSelection (const juce::String& fileName)
{
    // Replaced whole through a temporary file: a failed write leaves the previous selection.
    ColourScheme::writeSelection (pluginState->productFolder, fileName);
}
