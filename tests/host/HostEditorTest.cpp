#include "HostTest.h"
#include "MessagePump.h"
#include "ScreenPixels.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace orvane::host
{
namespace
{
class HostEditor : public HostTest {};

juce::File sizeFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Orvane Audio").getChildFile ("DezazodIZ").getChildFile ("GUISize.txt");
}
} // namespace

TEST_P (HostEditor, OpensAtHalfSizeOnAFreshHomeAndClosesWhileAudioRuns)
{
    sizeFile().deleteFile();
    auto plugin = newInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    ScreenPixels screen;
    ASSERT_TRUE (screen.isConnected());

    // Noise whose level steps every few blocks: the spectrum the editor draws keeps changing, so
    // each of its refreshes shows on screen.
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int block = 0; ! stop.load(); ++block)
        {
            const auto level = 0.05f + 0.1f * (float) ((block / 8) % 5);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, level * noise (random));
            plugin->processBlock (buffer, midi);
            // A host's audio thread waits for its device between blocks. One that takes the callback
            // lock again at once can keep the plug-in's message thread, which takes it too, from
            // ever getting it on a busy machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 601);
        EXPECT_EQ (editor->getHeight(), 361);

        // Shown in a window of the host's, as a host shows it: the plug-in's window is embedded
        // there and draws on its own timers. The editor lives through several of their rounds
        // while the audio runs, each seen as a change of what the screen shows.
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (0);
        editor->setVisible (true);
        std::optional<ScreenPixels::Fingerprint> shown;
        int changes = 0, reads = 0, windowMissing = 0;
        const auto redrawn = orvane::test::pumpUntil ([&]
        {
            const auto now = screen.fingerprintOfEmbeddedWindow (*editor);
            if (! now.has_value())
            {
                ++windowMissing;
                return false;
            }
            ++reads;
            // Only a change of the same window's pixels is a redraw (the host's own windows of the
            // same size are found while the plug-in's is not mapped yet).
            if (shown.has_value() && shown->window == now->window && shown->pixels != now->pixels)
                ++changes;
            shown = now;
            return changes >= 5;
        }, "the plug-in's window to redraw five times on its own timers");
        EXPECT_TRUE (redrawn) << "round " << round << ": " << changes << " changes in " << reads
                              << " reads of the plug-in's window, " << windowMissing << " times no window";

        // JUCE's hosting embeds the plug-in's window in an XEmbedComponent, which answers a late
        // ConfigureNotify with a callAsync holding its own raw pointer: a window deleted with that
        // call still queued has it run on freed memory. Delivering everything queued first leaves
        // nothing behind; events that arrive after the deletion no longer find the window.
        orvane::test::drainMessages();
        editor.reset();
    }

    stop = true;
    audio.join();
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostEditor, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace orvane::host
