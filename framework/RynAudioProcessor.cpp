#include "RynAudioProcessor.h"

#include "EditorSizeRule.h"
#include "SafeXmlReader.h"

namespace orvane
{

RynAudioProcessor::RynAudioProcessor (const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      pluginState (*this)
{
    pluginState.addListener (this);
}

RynAudioProcessor::~RynAudioProcessor()
{
    pluginState.removeListener (this);
}

const juce::String RynAudioProcessor::getName() const
{
    return "Orvane Dynamic EQ";
}

const juce::String RynAudioProcessor::getProgramName (int)
{
    return pluginState.getPresetName();
}

namespace
{
constexpr auto widthProperty = "UIWidth";
constexpr auto heightProperty = "UIHeight";
constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!" in little-endian byte order
} // namespace

void RynAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (pluginState.getStateLock());

    // Recorded before the chunk is written, so that the chunk carries the size the editor has now.
    recordEditorSize();

    // The layout of copyXmlToBinary: magic, text length, single-line text, a zero byte.
    copyXmlToBinary (*pluginState.createXml (true), destData);
}

void RynAudioProcessor::recordEditorSize()
{
    const auto width = editorWidth.load();
    const auto height = editorHeight.load();

    if (width > 0)
    {
        pluginState.setStringPropertyValue (widthProperty, juce::String (width));
        pluginState.setStringPropertyValue (heightProperty, juce::String (height));
    }
}

std::unique_ptr<juce::XmlElement> RynAudioProcessor::parseStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    // A chunk's text is held to the size a preset file may have: both are the same document.
    const auto textBytes = juce::jmin ((size_t) length, (size_t) sizeInBytes - 8);
    if (textBytes > (size_t) SafeXmlReader::maxFileBytes)
        return {};

    return SafeXmlReader::parseUtf8 (bytes + 8, textBytes);
}

void RynAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsing and checking a chunk takes time in proportion to its size: it is done before any lock
    // is taken, so the audio callback waits only for the adoption of a state already parsed.
    const auto state = parseStateChunk (data, sizeInBytes);

    {
        // The state lock first, as everywhere: a preset load holds it when it suspends processing.
        const juce::ScopedLock stateLock (pluginState.getStateLock());
        const juce::ScopedLock audioLock (getCallbackLock());

        if (PluginState::isStateElement (state.get()))
            adoptEditorSizeProperties (*state);

        pluginState.loadFromXml (state.get(), true);
        pluginState.getListeners().call ([] (PluginState::Listener& l) { l.stateRestored(); });
    }

    readEditorSize();
}

void RynAudioProcessor::adoptEditorSizeProperties (const juce::XmlElement& state)
{
    // An instance that has recorded no size yet (a fresh one, restoring a project) takes the size
    // the chunk carries; the load below then only updates properties that exist.
    for (auto* name : { widthProperty, heightProperty })
        if (pluginState.findStringProperty (name) == nullptr && state.hasAttribute (name))
            pluginState.addStringProperty (name, state.getStringAttribute (name));
}

void RynAudioProcessor::readEditorSize()
{
    const juce::ScopedLock sl (pluginState.getStateLock());

    auto read = [this] (const char* name)
    {
        auto* property = pluginState.findStringProperty (name);
        return property != nullptr ? PluginState::parseLeadingInt (property->getValue()) : 0;
    };

    const auto width = read (widthProperty);
    const auto height = read (heightProperty);

    if (width <= 0 || height <= 0)
    {
        editorWidth = 0;
        editorHeight = 0;
        return;
    }

    // The editor shows its content through one scale factor: a size off its ratio would crop the
    // content or leave it small in a black window. The size taken is the nearest one on the ratio;
    // every size the corner gives is on it, so a size this plug-in saved comes back unchanged.
    const auto size = EditorSizeRule (maxEditorWidth, maxEditorHeight).nearest (width, height);
    editorWidth = size.getWidth();
    editorHeight = size.getHeight();
}

const juce::String RynAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String RynAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

void RynAudioProcessor::pushSuspension()
{
    const juce::ScopedLock sl (getCallbackLock());
    if (suspensionDepth.fetch_add (1) == 0)
        suspendProcessing (true);
}

void RynAudioProcessor::popSuspension()
{
    const juce::ScopedLock sl (getCallbackLock());
    if (suspensionDepth.load() <= 0)
        return; // an unmatched resume must not drive the count negative and block a later pause

    if (suspensionDepth.fetch_sub (1) == 1)
        suspendProcessing (false);
}

void RynAudioProcessor::pauseProcessing()
{
    pushSuspension();
}

void RynAudioProcessor::resumeProcessing()
{
    popSuspension();
}

float RynAudioProcessor::upgradeParameterValue (const juce::String&, int, float normalisedValue)
{
    return normalisedValue;
}

} // namespace orvane
