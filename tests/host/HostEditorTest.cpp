#include "HostTest.h"
#include "MessagePump.h"

#include <atomic>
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

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            buffer.clear();
            buffer.setSample (0, 0, 0.5f);
            plugin->processBlock (buffer, midi);
        }
    });

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 601);
        EXPECT_EQ (editor->getHeight(), 361);
        // The editor lives through a few rounds of its timers while the audio runs.
        orvane::test::pumpTimerTicks (10, 5, "the editor");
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
