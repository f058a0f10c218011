#include "../framework/BindingBench.h"
#include "EditorFixture.h"
#include "Signals.h"

#include <thread>

namespace orvane::test
{
namespace
{
enum class Route
{
    openEditor,             // a state loaded, then the editor opened
    restoreWithEditorOpen,  // the editor open while the host restores a state
    automationWithEditorOpen
};

struct ValuesCase
{
    Route route;
    float type; // 1 Low Cut, 3 Peak, 4 Low Shelf, 5 High Shelf
    const char* what;
};

class EditorLeavesValues : public EditorFixture, public ::testing::WithParamInterface<ValuesCase>
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** What the host sets: bands 0 and 1 of the case's type, expanding below a threshold. */
    static void setHostValues (OrvaneEqAudioProcessor& p, float type, float expand)
    {
        auto& state = p.pluginState;
        for (int b = 0; b < 2; ++b)
        {
            const auto& ids = *p.multiEQ.bandParameterIDs[b];
            const std::pair<const juce::String*, float> values[] = {
                { &ids.typeID, type },         { &ids.expandID, expand }, { &ids.frequencyID, b == 0 ? 0.3f : 0.7f },
                { &ids.gainID, 0.75f },        { &ids.thresholdID, 0.4f }, { &ids.ratioID, 0.5f },
                { &ids.qID, 2.0f },            { &ids.steepnessID, 4.0f }, { &ids.enabledID, 1.0f },
                { &ids.inUseID, 1.0f }
            };
            for (const auto& [id, real] : values)
            {
                auto* parameter = state.findParameter (*id);
                parameter->setValue (parameter->convertTo0to1 (real));
            }
        }
    }

    static std::unique_ptr<OrvaneEqAudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<OrvaneEqAudioProcessor>();
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        // A preset of that name lies in the data folder with other values: nothing may read it back.
        p->pluginState.presetName = "Mine";
        return p;
    }

    static juce::MemoryBlock stateOf (float type, float expand)
    {
        auto source = makeProcessor();
        setHostValues (*source, type, expand);
        juce::MemoryBlock chunk;
        source->getStateInformation (chunk);
        return chunk;
    }

    /** As a host does it: on a thread of its own, then the message thread catches up. */
    static void onHostThread (OrvaneEqAudioProcessor& p, std::function<void()> work)
    {
        std::thread (std::move (work)).join();
        pumpAndSettle (p.pluginState);
    }

    static void restore (OrvaneEqAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        onHostThread (p, [&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    }

    static std::vector<float> render (OrvaneEqAudioProcessor& p)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int k = 0; k < 40; ++k)
        {
            // Loud and quiet stretches, so that the bands' dynamics act in both directions.
            const float level = (k / 5) % 2 == 0 ? 0.5f : 0.01f;
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto noise = pinkNoise (blockSize, 2 * k + ch, level);
                buffer.copyFrom (ch, 0, noise.data(), blockSize);
            }
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
        return out;
    }
};

const ValuesCase valuesCases[] = {
    { Route::openEditor, 4.0f, "open, Low Shelf" },
    { Route::openEditor, 5.0f, "open, High Shelf" },
    { Route::openEditor, 3.0f, "open, Peak" },
    { Route::openEditor, 1.0f, "open, Low Cut" },
    { Route::restoreWithEditorOpen, 4.0f, "restore, Low Shelf" },
    { Route::restoreWithEditorOpen, 5.0f, "restore, High Shelf" },
    { Route::restoreWithEditorOpen, 3.0f, "restore, Peak" },
    { Route::restoreWithEditorOpen, 1.0f, "restore, Low Cut" },
    { Route::automationWithEditorOpen, 4.0f, "automation, Low Shelf" },
    { Route::automationWithEditorOpen, 5.0f, "automation, High Shelf" },
    { Route::automationWithEditorOpen, 3.0f, "automation, Peak" },
    { Route::automationWithEditorOpen, 1.0f, "automation, Low Cut" },
};
} // namespace

TEST_P (EditorLeavesValues, AsTheHostOrAStateSetThem)
{
    const auto& c = GetParam();
    SCOPED_TRACE (c.what);

    {
        OrvaneEqAudioProcessor defaults;
        const auto presets = folder().getChildFile ("Presets");
        ASSERT_TRUE (presets.createDirectory());
        ASSERT_TRUE (defaults.pluginState.createXml (false)->writeTo (presets.getChildFile ("Mine.dynEQ")));
    }

    // The same host actions on an instance that never has an editor and on one that has.
    const auto chunk = stateOf (c.type, 1.0f);
    auto reference = makeProcessor();
    processor = makeProcessor();
    HostLog referenceHost, host;
    reference->addListener (&referenceHost);
    processor->addListener (&host);

    switch (c.route)
    {
        case Route::openEditor:
            restore (*reference, chunk);
            restore (*processor, chunk);
            openEditorWindow();
            pumpAndSettle (processor->pluginState);
            break;

        case Route::restoreWithEditorOpen:
            openEditorWindow();
            restore (*reference, chunk);
            restore (*processor, chunk);
            break;

        case Route::automationWithEditorOpen:
            openEditorWindow();
            onHostThread (*reference, [&] { setHostValues (*reference, c.type, 1.0f); });
            onHostThread (*processor, [&] { setHostValues (*processor, c.type, 1.0f); });
            break;
    }

    // A few refreshes of the open editor, then every value is what the host set.
    pumpTimerTicks (EQDisplay::refreshIntervalMs, 3, "the display's refresh");
    pumpAndSettle (processor->pluginState);
    processor->removeListener (&host);
    reference->removeListener (&referenceHost);

    const auto& mine = processor->getParameters();
    const auto& theirs = reference->getParameters();
    ASSERT_EQ (mine.size(), theirs.size());
    EXPECT_EQ (mine.size(), 162);
    for (int i = 0; i < mine.size(); ++i)
        EXPECT_EQ (mine[i]->getValue(), theirs[i]->getValue()) << mine[i]->getName (64);

    // The editor told the host nothing of its own.
    EXPECT_EQ (host.kinds(), referenceHost.kinds());

    // Each expand switch shows its parameter; a cut's is hidden.
    const bool cut = c.type < 2.5f;
    for (int b = 0; b < 2; ++b)
    {
        auto& panel = mainUI().getEQComponent().display.bands[b]->panel;
        EXPECT_EQ (processor->pluginState.findParameter (processor->multiEQ.bandParameterIDs[b]->expandID)->getValue(), 1.0f);
        EXPECT_TRUE (panel.expandButton.getToggleState()) << b;
        EXPECT_EQ (panel.expandButton.isVisible(), ! cut) << b;
    }

    // Opened or not, the instance sounds the same, to the bit.
    closeEditor();
    const auto heard = render (*processor);
    const auto expected = render (*reference);
    ASSERT_EQ (heard.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        differing += heard[i] != expected[i] ? 1u : 0u;
    EXPECT_EQ (differing, 0u);

    // And the expand switch matters to that sound wherever a band compresses.
    if (! cut)
    {
        auto notExpanding = makeProcessor();
        restore (*notExpanding, stateOf (c.type, 0.0f));
        EXPECT_NE (render (*notExpanding), expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, EditorLeavesValues, ::testing::ValuesIn (valuesCases),
                          [] (const ::testing::TestParamInfo<ValuesCase>& param)
                          {
                              return juce::String (param.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
                          });
} // namespace orvane::test
