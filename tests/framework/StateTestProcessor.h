#pragma once

#include "OnOffParameter.h"
#include "PercentParameter.h"
#include "PluginState.h"
#include "StringListParameter.h"
#include "TestProcessor.h"

#include <cstring>
#include <vector>

namespace orvane::test
{
/** A processor with a few parameters of every class, whose defaults have known value texts:
    "plain" 2.5 of 0..10 (0.25), "switch" on (1.0), "mix" 0.1, "type" item 2 of 24 and "skewed"
    20 Hz of 20..20000 (0.0). */
class StateTestProcessor : public TestProcessor
{
public:
    StateTestProcessor()
    {
        pluginState.addParameter (new RynAudioParameter ("plain", "Plain", 2.5f, 0.0f, 10.0f, 0.0f, 1.0f));
        pluginState.addParameter (new OnOffParameter ("switch", "Switch", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        pluginState.addParameter (new PercentParameter ("mix", "Mix", 0.1f, 0.0f, 1.0f, 0.0f, 1.0f));
        pluginState.addParameter (new StringListParameter ("type", "Type", { "Low Cut", "High Cut", "Peak" }, 24, 2.0f));
        pluginState.addParameter (new RynAudioParameter ("skewed", "Skewed", 20.0f, 20.0f, 20000.0f, 0.0f, 0.3f));
    }

    std::vector<float> values() const
    {
        std::vector<float> result;
        for (auto* p : pluginState.getParameters())
            result.push_back (p->getValue());
        return result;
    }

    void setValues (const std::vector<float>& newValues)
    {
        for (size_t i = 0; i < newValues.size(); ++i)
            pluginState.getParameters()[(int) i]->setValue (newValues[i]);
    }

    juce::MemoryBlock chunk()
    {
        juce::MemoryBlock block;
        getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block) { setStateInformation (block.getData(), (int) block.getSize()); }
};

inline std::vector<juce::uint32> bitsOf (const std::vector<float>& values)
{
    std::vector<juce::uint32> bits (values.size());
    if (! values.empty())
        std::memcpy (bits.data(), values.data(), values.size() * sizeof (float));
    return bits;
}

/** Records the state listener callbacks in order, with what the processor looked like then. */
class StateEventLog : public PluginState::Listener
{
public:
    void aboutToLoadState() override { events.add ("about"); }
    void stateLoadFinished() override { events.add ("finished"); }
    void stateRestored() override { events.add ("restored"); }

    juce::StringArray events;
};

/** A folder of its own under the temporary folder, removed again at the end of the test. */
class ScopedTempFolder
{
public:
    ScopedTempFolder()
        // Under the test process's own home, so that tests running in parallel never share one.
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                      .getNonexistentChildFile ("orvane-state-test", {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    const juce::File folder;
};

inline juce::File writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}
} // namespace orvane::test
