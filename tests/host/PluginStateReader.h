#pragma once

#include "PluginPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvane::host
{
/** The plug-in's own "PluginState" element inside the state a host saved for it, so that a test can
    see what the plug-in itself holds rather than what the host thinks it holds.

    VST3: the host's state is JUCE's XML chunk "VST3PluginState" whose "IComponent" child holds, in
    base-64, the bytes the wrapper got from the plug-in: the plug-in's own chunk ("VC2!") and the
    wrapper's data after it. LV2: the host's state is Turtle text in which the wrapper stored the
    plug-in's chunk, in JUCE's base-64, as the value of the property "<plug-in URI>:StateString". */
struct PluginStateReader
{
    static std::unique_ptr<juce::XmlElement> read (const juce::MemoryBlock& hostState, bool isVst3)
    {
        const auto chunk = isVst3 ? vst3Component (hostState) : lv2StateString (hostState);
        const auto at = chunk.indexOf ("VC2!", 4);
        if (at < 0)
            return nullptr;

        auto xml = juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (chunk.getData()) + at,
                                                           (int) chunk.getSize() - at);
        return xml != nullptr && xml->hasTagName ("PluginState") ? std::move (xml) : nullptr;
    }

private:
    struct Bytes : juce::MemoryBlock
    {
        using juce::MemoryBlock::MemoryBlock;
        int indexOf (const char* pattern, int length) const
        {
            const auto* data = static_cast<const char*> (getData());
            for (int i = 0; i + length <= (int) getSize(); ++i)
                if (std::memcmp (data + i, pattern, (size_t) length) == 0)
                    return i;
            return -1;
        }
    };

    static Bytes vst3Component (const juce::MemoryBlock& hostState)
    {
        Bytes bytes;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }

    static Bytes lv2StateString (const juce::MemoryBlock& hostState)
    {
        Bytes bytes;
        const auto text = hostState.toString();
        const auto key = juce::String (ORVANE_LV2_URI) + ":StateString>";
        const auto keyAt = text.indexOf (key);
        if (keyAt < 0)
            return bytes;

        auto start = text.indexOfChar (keyAt + key.length(), '"');
        while (start >= 0 && text[start] == '"')
            ++start;
        const auto end = text.indexOfChar (start, '"');
        if (start < 0 || end < 0)
            return bytes;

        bytes.fromBase64Encoding (text.substring (start, end));
        return bytes;
    }
};
} // namespace orvane::host
