#include "RynAudioProcessorEditor.h"

#include "EditorFocusTraverser.h"
#include "SafeXmlReader.h"

#include <cmath>

namespace orvane
{

RynAudioProcessorEditor::RynAudioProcessorEditor (RynAudioProcessor& ownerOfEditor)
    : juce::AudioProcessorEditor (ownerOfEditor),
      ownerProcessor (&ownerOfEditor)
{
    setOpaque (true);
    setLookAndFeel (ownerOfEditor.pluginState.lookAndFeel.get());
    // A window gaining the focus looks for its first part that takes keys; as a container the
    // editor keeps its parts out of that search. A click on a part that takes no keys leaves the
    // focus on the editor itself, which uses no key: had it passed the focus on to the window
    // around it, a button of the Standalone's window (its "Settings...") took Return and space.
    // A field clicked while the host's window regains the focus keeps it (ClickedFocusKeeper).
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
}

RynAudioProcessorEditor::~RynAudioProcessorEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    resizer.reset();
    contentComponent.reset();
    setLookAndFeel (nullptr);
}

void RynAudioProcessorEditor::setContent (std::unique_ptr<juce::Component> content)
{
    jassert (content != nullptr && contentComponent == nullptr);

    contentComponent = std::move (content);
    addAndMakeVisible (*contentComponent);
    contentComponent->setComponentID ("mainUI");

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, this);
    addAndMakeVisible (*resizer);
    resizer->setOpaque (false);
    resizer->addMouseListener (this, false);

    saveSizeAsScale = true;
    baseWidth = contentComponent->getWidth();
    baseHeight = contentComponent->getHeight();

    setFixedAspectRatio ((double) ((float) baseWidth / (float) baseHeight));
    halfSizeOnReset = true;
    setMaximumSize (baseWidth, baseHeight);
    setMinimumSize (baseWidth / 4, baseHeight / 4);

    const auto start = startingSize();
    setScale (scaleFactor);
    const juce::ScopedValueSetter<bool> own (settingOwnSize, true);
    setSize (start.getWidth(), start.getHeight());
}

juce::Rectangle<int> RynAudioProcessorEditor::startingSize()
{
    // The size file is outside input: it is read without following anything it names, and what it
    // holds is held to the resizer's limits, so that no value makes the transform singular or the
    // size conversion undefined.
    const auto file = sizeFileIn (ownerProcessor->pluginState.productFolder);
    const auto xml = SafeXmlReader::parseFile (file);

    if (const int rememberedWidth = ownerProcessor->editorWidth.load(); rememberedWidth >= 1)
    {
        scaleFactor = (double) ((float) rememberedWidth / (float) baseWidth);
        return { rememberedWidth, ownerProcessor->editorHeight.load() };
    }

    if (xml == nullptr)
    {
        scaleFactor = 0.5;
        return { baseWidth / 2, baseHeight / 2 };
    }

    if (saveSizeAsScale)
    {
        scaleFactor = 0.5;

        if (xml->hasAttribute ("scale"))
        {
            const double read = xml->getStringAttribute ("scale").getDoubleValue();
            scaleFactor = std::isfinite (read) ? juce::jlimit (0.25, 1.0, read) : 0.5;
        }

        return { (int) (baseWidth * scaleFactor), (int) (baseHeight * scaleFactor) };
    }

    const auto readInt = [&xml] (const char* name, int fallback)
    {
        return xml->hasAttribute (name) ? PluginState::parseLeadingInt (xml->getStringAttribute (name)) : fallback;
    };

    const int width = juce::jlimit (getMinimumWidth(), getMaximumWidth(), readInt ("width", baseWidth));
    const int height = juce::jlimit (getMinimumHeight(), getMaximumHeight(), readInt ("height", baseHeight));
    scaleFactor = (double) ((float) width / (float) baseWidth);
    return { width, height };
}

void RynAudioProcessorEditor::setScale (double newScale)
{
    scaleFactor = newScale;
    ownerProcessor->pluginState.properties.set ("uiRatio", scaleFactor);

    if (contentComponent != nullptr)
        contentComponent->setTransform (juce::AffineTransform::scale ((float) scaleFactor));
}

void RynAudioProcessorEditor::applyBoundsToComponent (juce::Component&, juce::Rectangle<int> bounds)
{
    {
        const juce::ScopedValueSetter<bool> own (settingOwnSize, true);
        setBounds (bounds);
    }
    setScale ((double) ((float) bounds.getWidth() / (float) baseWidth));
}

juce::Rectangle<int> RynAudioProcessorEditor::fittedSize (int width, int height)
{
    // The side that is short for the ratio decides; the other follows it, as the corner's
    // constraint does when one edge is dragged.
    juce::Rectangle<int> size (0, 0, juce::jmax (1, width), juce::jmax (1, height));
    const bool heightDecides = (double) size.getWidth() * baseHeight > (double) size.getHeight() * baseWidth;
    checkBounds (size, size, {}, false, false, heightDecides, ! heightDecides);
    return size.withPosition (0, 0);
}

void RynAudioProcessorEditor::followNewSize()
{
    // A size from outside (the host's view, a window manager) goes through the same limits and
    // ratio as the corner's, and the content is scaled to it: never cropped, never left small.
    // Below the smallest size nothing can fit: that is a window not laid out yet (X creates an
    // embedded window at 1 x 1), and answering it would make the host's view take the smallest size.
    if (getWidth() < getMinimumWidth() || getHeight() < getMinimumHeight())
        return;

    const auto fitted = fittedSize (getWidth(), getHeight());

    if (fitted.getWidth() != getWidth() || fitted.getHeight() != getHeight())
    {
        const juce::ScopedValueSetter<bool> own (settingOwnSize, true);
        setSize (fitted.getWidth(), fitted.getHeight());
    }

    setScale ((double) ((float) getWidth() / (float) baseWidth));

    // Remembered for the next opening and the host's project, as a size from the corner is.
    ownerProcessor->editorWidth = getWidth();
    ownerProcessor->editorHeight = getHeight();
}

void RynAudioProcessorEditor::resizeEnd()
{
    ownerProcessor->editorWidth = getWidth();
    ownerProcessor->editorHeight = getHeight();

    juce::XmlElement size ("GUISize");

    if (saveSizeAsScale)
    {
        size.setAttribute ("scale", scaleFactor);
    }
    else
    {
        size.setAttribute ("width", getWidth());
        size.setAttribute ("height", getHeight());
    }

    // A data folder that cannot be written costs only the size of the next instance.
    size.writeTo (sizeFileIn (ownerProcessor->pluginState.productFolder));
}

void RynAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (resizer == nullptr || event.eventComponent != resizer.get())
        return;

    const int width = halfSizeOnReset ? baseWidth / 2 : baseWidth;
    const int height = halfSizeOnReset ? baseHeight / 2 : baseHeight;

    applyBoundsToComponent (*this, { 0, 0, width, height });
    resizeEnd();
}

std::unique_ptr<juce::ComponentTraverser> RynAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<EditorFocusTraverser>();
}

void RynAudioProcessorEditor::resized()
{
    if (contentComponent != nullptr && ! settingOwnSize)
        followNewSize();

    layOutChildren();
}

void RynAudioProcessorEditor::layOutChildren()
{
    if (contentComponent != nullptr)
        contentComponent->setBounds (0, 0, baseWidth, baseHeight);

    if (resizer != nullptr)
        resizer->setBounds (getWidth() - 20, getHeight() - 20, 20, 20);
}

} // namespace orvane
