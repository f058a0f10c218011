#pragma once

#include "FirstPaint.h"
#include "MainUI.h"
#include "MessagePump.h"
#include "OrvaneEqAudioProcessor.h"
#include "OrvaneEqAudioProcessorEditor.h"
#include "PeerMouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test
{
/** A processor whose data folder starts empty for each test, and its editor on demand. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<OrvaneEqAudioProcessor>();
        productFolder = processor->pluginState.productFolder;
        folder().deleteRecursively();
        folder().createDirectory();
    }

    void TearDown() override
    {
        closeEditor();
        drainMessages();
        processor.reset();
        folder().deleteRecursively();
    }

    juce::File folder() const { return productFolder; }

    OrvaneEqAudioProcessorEditor& openEditor()
    {
        editor.reset (static_cast<OrvaneEqAudioProcessorEditor*> (processor->createEditor()));
        return *editor;
    }

    /** The editor in a window of its own, drawn, so that mouse events reach it through its peer. */
    OrvaneEqAudioProcessorEditor& openEditorWindow()
    {
        auto& e = openEditor();
        e.setTopLeftPosition (40, 40);
        // The display is drawn in every paint of the whole window, the exposure's first.
        showAndWaitForFirstPaint (e, 0, [this] { return panel().display.getPictureDrawCount(); }, "the editor's window");
        pumpAndSettle (processor->pluginState);
        return e;
    }

    void closeEditor()
    {
        if (editor != nullptr)
            processor->pluginState.detachAllControls();
        editor.reset();
    }

    MainUI& mainUI() const { return *static_cast<MainUI*> (editor->getContentComponent()); }
    EQComponent& panel() const { return mainUI().getEQComponent(); }

    /** The schemes this repository ships, in the data folder as make run installs them. */
    void installShippedSchemes() const
    {
        const auto to = folder().getChildFile ("ColourSchemes");
        to.createDirectory();
        for (const auto* name : { "Dynamic.xml", "Dark.xml" })
            juce::File (ORVANE_SOURCE_DIR).getChildFile ("resources/ColourSchemes").getChildFile (name)
                .copyFileTo (to.getChildFile (name));
    }

    double uiRatio() const { return (double) processor->pluginState.properties["uiRatio"]; }

    std::unique_ptr<OrvaneEqAudioProcessor> processor;
    std::unique_ptr<OrvaneEqAudioProcessorEditor> editor;
    juce::File productFolder;
    PeerMouse mouse;
};

/** Writes a PNG of a component to build/editor-pictures/ for a person to look at. */
inline juce::File writeSnapshot (juce::Component& component, const juce::String& name)
{
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-pictures");
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    juce::PNGImageFormat png;
    juce::FileOutputStream out (file);
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return file;
}
} // namespace orvane::test
