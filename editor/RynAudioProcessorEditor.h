#pragma once

#include "ClickedFocusKeeper.h"
#include "RynAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane
{

/** The framework's editor base. Its content is laid out once at its own size and shown through one
    scale transform, so that resizing changes nothing but the scale factor. The editor is the
    constrainer of its own corner resizer (JUCE's resizable-editor support stays unused: the host
    only follows the editor's bounds), and it remembers its size in the processor and in
    "GUISize.txt" of the product folder.

    Only the text fields take the keyboard focus, when clicked or reached with Tab: the editor is
    a focus container that hands the focus to none of its parts by default and holds it itself
    otherwise, using no key, so the keys a user did not aim at a field pass on to the host; a
    field clicked keeps the focus when the host's window gives it back. */
class RynAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public juce::ComponentBoundsConstrainer
{
public:
    explicit RynAudioProcessorEditor (RynAudioProcessor& ownerOfEditor);
    ~RynAudioProcessorEditor() override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void resized() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Where the corner resizer and a double-click put the editor: always the editor itself. */
    void applyBoundsToComponent (juce::Component&, juce::Rectangle<int> bounds) override;
    void resizeEnd() override;

    double getScaleFactor() const noexcept { return scaleFactor; }
    juce::Component* getContentComponent() const noexcept { return contentComponent.get(); }
    juce::ResizableCornerComponent* getResizer() const noexcept { return resizer.get(); }

    /** The size file of a product folder. */
    static juce::File sizeFileIn (const juce::File& productFolder) { return productFolder.getChildFile ("GUISize.txt"); }

protected:
    /** Takes the content (already at its base size), adds the resizer, sets the limits and gives the
        editor its starting size. Called once by the product's editor. */
    void setContent (std::unique_ptr<juce::Component> content);

    void layOutChildren();

private:
    juce::Rectangle<int> startingSize();
    void setScale (double newScale);
    /** The largest size within width x height that keeps the limits and the aspect ratio. */
    juce::Rectangle<int> fittedSize (int width, int height);
    void followNewSize();

    bool saveSizeAsScale = false;
    std::unique_ptr<juce::Component> contentComponent;
    RynAudioProcessor* ownerProcessor;
    int baseWidth = 400, baseHeight = 200;
    double scaleFactor = 0.5;
    bool halfSizeOnReset = false;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    // While the editor sets its size itself (the starting size, the corner): resized only lays out.
    bool settingOwnSize = false;
    ClickedFocusKeeper focusKeeper { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RynAudioProcessorEditor)
};

} // namespace orvane
