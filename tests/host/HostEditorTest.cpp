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

/** Noise whose level steps every few blocks, fed to one instance from an audio thread of its own
    while the object lives: the spectrum its editor draws keeps changing, so each of the editor's
    refreshes shows on screen. */
class ChangingNoise
{
public:
    explicit ChangingNoise (juce::AudioPluginInstance& p) : plugin (p), audio ([this] { run(); }) {}

    ~ChangingNoise()
    {
        stop = true;
        audio.join();
    }

private:
    void run()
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
            plugin.processBlock (buffer, midi);
            // A host's audio thread waits for its device between blocks. One that takes the callback
            // lock again at once can keep the plug-in's message thread, which takes it too, from
            // ever getting it on a busy machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::thread audio;
};

/** Shows the editor in a window of the host's, as a host shows it: the plug-in's window is embedded
    there and draws on its own timers. */
void showAt (juce::AudioProcessorEditor& editor, int x, int y)
{
    editor.setTopLeftPosition (x, y);
    editor.addToDesktop (0);
    editor.setVisible (true);
}

/** Waits until the plug-in's window inside the editor has redrawn a number of times, each seen as a
    change of what the screen shows, and fails the test naming what it saw if it does not. */
bool redrawsOnItsOwn (ScreenPixels& screen, juce::AudioProcessorEditor& editor, int times, const std::string& which)
{
    std::optional<ScreenPixels::Fingerprint> shown;
    int changes = 0, reads = 0, windowMissing = 0;
    const auto redrawn = orvane::test::pumpUntil ([&]
    {
        const auto now = screen.fingerprintOfEmbeddedWindow (editor);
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
        return changes >= times;
    }, which + " to redraw " + std::to_string (times) + " times on its own timers");
    EXPECT_TRUE (redrawn) << which << ": " << changes << " changes in " << reads << " reads of the plug-in's window, "
                          << windowMissing << " times no window";
    return redrawn;
}

/** Deletes an editor the way the tests' host must. JUCE's hosting embeds the plug-in's window in an
    XEmbedComponent, which answers a late ConfigureNotify with a callAsync holding its own raw
    pointer: a window deleted with that call still queued has it run on freed memory. Delivering
    everything queued first leaves nothing behind; events that arrive after the deletion no longer
    find the window. */
void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    orvane::test::drainMessages();
    editor.reset();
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
    const ChangingNoise noise (*plugin);

    // The editor lives through several rounds of its timers while the audio runs.
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 601);
        EXPECT_EQ (editor->getHeight(), 361);

        showAt (*editor, 60, 60);
        redrawsOnItsOwn (screen, *editor, 5, "round " + std::to_string (round) + ": the plug-in's window");
        closeEditor (editor);
    }
}

/** Two instances with their editors open, as a host shows two inserts of the plug-in. Both editors
    live in the one loaded module and take their events from the same loop of the host's: JUCE's
    VST3 hosting hands every editor the same IRunLoop, so the plug-in's list of run loops holds that
    loop once for each editor open. What happens to one editor, or to its instance, must leave the
    other drawing and taking the user's clicks. */
struct OtherEditorCase
{
    const char* name;
    bool removeInstance; // as a host removes an insert; otherwise only its window closes
};

TEST_P (HostEditor, TheOtherEditorStillDrawsAndTakesAClickWhenOneCloses)
{
    for (const auto& c : { OtherEditorCase { "the first editor closes", false },
                           OtherEditorCase { "the first instance is removed", true } })
    {
        SCOPED_TRACE (c.name);
        sizeFile().deleteFile();
        ScreenPixels screen;
        ASSERT_TRUE (screen.isConnected());

        auto first = newInstance();
        auto second = newInstance();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        const auto own = ownParameters (*second);
        ORVANE_REQUIRE_OWN_PARAMETERS (own);
        auto& bandOneInUse = *own[ParameterTable::indexOf (1, ParameterTable::inUse)];
        ASSERT_EQ (bandOneInUse.getValue(), 0.0f);
        const ChangingNoise noise (*second);

        std::unique_ptr<juce::AudioProcessorEditor> firstEditor (first->createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
        ASSERT_NE (firstEditor, nullptr);
        ASSERT_NE (secondEditor, nullptr);
        showAt (*firstEditor, 40, 40);
        showAt (*secondEditor, 700, 40);
        ASSERT_TRUE (redrawsOnItsOwn (screen, *secondEditor, 3, "the second window while both are open"));

        closeEditor (firstEditor);
        if (c.removeInstance)
            first.reset();

        redrawsOnItsOwn (screen, *secondEditor, 5, "the second window once the first is gone");

        // A double click on an empty spot of the display adds a band, which the host is told of:
        // the click was taken and acted on.
        const auto spot = juce::Point<int> (secondEditor->getWidth() / 2, secondEditor->getHeight() * 3 / 5);
        ASSERT_TRUE (screen.doubleClickEmbeddedWindow (*secondEditor, spot)) << "no plug-in window to click";
        orvane::test::pumpUntil ([&] { return bandOneInUse.getValue() == 1.0f; },
                                 "the double click on the second window to add band 1, as the host sees it");

        closeEditor (secondEditor);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostEditor, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace orvane::host
