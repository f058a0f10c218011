#include "EditorFixture.h"

#include <atomic>
#include <thread>

namespace editor_lifetime_concurrency_test
{
using namespace orvane::test;

namespace
{
/** Audio, a host restoring states and a host automating, each on a thread of its own, for as long
    as the object lives. */
class HostLoad
{
public:
    explicit HostLoad (OrvaneEqAudioProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        processor.getStateInformation (chunk);

        threads.emplace_back ([this]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);
            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
        });

        threads.emplace_back ([this]
        {
            while (! stop.load())
            {
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                juce::MemoryBlock now;
                processor.getStateInformation (now);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        threads.emplace_back ([this]
        {
            auto* parameter = processor.pluginState.getParameters()[0];
            float v = 0.0f;
            while (! stop.load())
            {
                v = v > 0.9f ? 0.0f : v + 0.05f;
                parameter->setValueNotifyingHost (v);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    }

    ~HostLoad()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
        processor.releaseResources();
    }

private:
    OrvaneEqAudioProcessor& processor;
    juce::MemoryBlock chunk;
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

using EditorLifetimeConcurrency = EditorFixture;
} // namespace

TEST_F (EditorLifetimeConcurrency, OpenedAndClosedUnderLoadNothingOfItRunsAfterwards)
{
    installShippedSchemes();
    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (processor->pluginState.presetsFolder.createDirectory());
    folder().getChildFile ("Settings.xml").replaceWithText ("<EQSettings ColourScheme=\"Dynamic.xml\"/>");
    processor->pluginState.presetsFolder.getChildFile ("Kept.dynEQ").replaceWithText ("<PluginState/>");
    processor->pluginState.refreshPresetList();

    std::vector<orvane::PluginState::SaveDialogCallback> lateAnswers;
    {
        HostLoad load (*processor);

        for (int round = 0; round < 50; ++round)
        {
            const bool inWindow = round % 5 == 0;
            if (inWindow)
                openEditorWindow();
            else
                openEditor();
            auto& eq = panel();

            // Asynchronous work queued and left pending as the editor goes: the scheme box's and
            // the preset box's notifications, a save dialog's answer, an open popup.
            eq.schemeComboBox.setSelectedId (2);
            eq.presetComboBox.setSelectedId (1);
            lateAnswers.push_back (eq.makeSaveCompletion());

            if (inWindow)
                mouse.click (eq.schemeComboBox);

            // Every other editor lives through a few ticks of its timers; the rest close at once.
            if (round % 2 == 0)
                pumpTimerTicks (orvane::ParameterUpdatePoller::intervalMs, 2, "the parameter poller");
            closeEditor();
        }

        pumpTimerTicks (orvane::ParameterUpdatePoller::intervalMs, 5, "the parameter poller");
    }

    // Answers that come after the editor closed reach nothing of it.
    for (auto& answer : lateAnswers)
        answer ("After", "the write failed"); // a failure too: no notice to show
    processor->pluginState.handleSaveDialogResult ({}, lateAnswers.front());
    pumpAndSettle (processor->pluginState);

    EXPECT_FALSE (processor->analyser.isThreadRunning());
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false);
}
} // namespace editor_lifetime_concurrency_test
