#include "DisplayFixture.h"

namespace orvane::test
{
namespace
{
/** Takes the display's cache slot to hear, at once, of every area of it that anyone asks to be
    repainted (a child's request reaches it too), and keeps the request from the window: the
    window would paint it on its own timer, later still while the X server holds its last
    picture, and such a paint in the flush after the next change would put that change on screen
    before the tick that is to notice it. The test's flush paints instead, as the window would. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        everything = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return false;
    }
    void releaseResources() override {}

    bool any() const { return everything || ! asked.isEmpty(); }

    juce::RectangleList<int> asked;
    bool everything = false;
};

/** The display with its refresh timer and its analyser thread stopped, so that the test decides
    when a tick comes and when the analyser makes a frame; what the display asks to repaint is
    painted as its window would, clipped to the areas asked. */
class RepaintTest : public DisplayFixture
{
protected:
    void SetUp() override
    {
        // The server's own pointer (a fresh X server puts it mid-screen) would lie inside the
        // window and report itself whenever the server gets round to it, moving the hover
        // between two ticks: parked beyond the window before it opens, only the test's events
        // move the mouse over the display.
        juce::Desktop::setMousePosition ({ 1202 + 100, 702 + 100 });
        DisplayFixture::SetUp();
        display->stopTimer();
        processor->analyser.stopThread (Analyser<float>::stopTimeoutMs);
        // The server's first exposure of the new window paints it whenever it arrives, past any
        // recorder: waited for here, it cannot show a change before the tick that is to notice it.
        pumpUntil ([this] { return display->getPictureDrawCount() > 0; }, "the window's first paint");
        recorder = new RepaintRecorder();
        display->setCachedComponentImage (recorder);
        useBand (1, 0.4f, 0.75f);
        useBand (2, 0.7f, 0.6f);
        settle();
    }

    /** Delivers what is queued, then paints what was asked, as the window would. */
    void flush()
    {
        pumpAndSettle (state());
        if (! recorder->any())
            return;

        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        if (! recorder->everything)
            g.reduceClipRegion (recorder->asked);
        display->paintEntireComponent (g, true);
        recorder->asked.clear();
        recorder->everything = false;
    }

    void settle()
    {
        flush();
        tick();
        flush();
    }

    /** Whether a tick asks for a repaint once everything before it has been delivered and painted.
        A change that needs no message to reach the display is ticked on at once: delivering the
        queue first could let the window paint it on its own (the server exposes or configures the
        window whenever it gets round to it), and the tick would rightly find it already shown. */
    bool tickRepaints (bool deliverFirst = true)
    {
        if (deliverFirst)
            flush();
        tick();
        const bool asked = recorder->any();
        flush();
        return asked;
    }

    /** Audio through the processor, then every frame the analyser can make from it. */
    void analyse (const juce::AudioBuffer<float>& block, int times)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < times; ++i)
        {
            auto copy = block;
            processor->processBlock (copy, midi);
            while (processor->analyser.analyseNextFrame()) {}
        }
    }

    juce::AudioBuffer<float> noise (int seed)
    {
        juce::AudioBuffer<float> b (2, blockSize);
        const auto l = pinkNoise (blockSize, seed), r = pinkNoise (blockSize, seed + 1);
        b.copyFrom (0, 0, l.data(), blockSize);
        b.copyFrom (1, 0, r.data(), blockSize);
        return b;
    }

    RepaintRecorder* recorder = nullptr; // owned by the display
};

TEST_F (RepaintTest, AnIdleDisplayDrawsNothingOnItsTicks)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE (tickRepaints()) << "tick " << k;

    // A host playing silence: the analyser makes frames, none of them moves the curve.
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    analyse (silence, 4);
    EXPECT_FALSE (tickRepaints());

    // The mouse resting on the empty plot is no change either.
    move ({ 300.0f, 500.0f });
    settle();
    move ({ 301.0f, 500.0f });
    EXPECT_FALSE (tickRepaints());
}

TEST_F (RepaintTest, EachChangeOfWhatItShowsRepaintsOnTheNextTick)
{
    struct Change
    {
        const char* what;
        std::function<void()> prepare, make;
        bool throughMessages = false; // a parameter reaches the display as a message
    };
    const auto nothing = [] {};

    auto& e = engine();
    auto& panel = display->bands[1]->panel;
    const Change changes[] = {
        { "a new spectrum frame", nothing, [&] { analyse (noise (11), 2); } },
        // Written straight into the engine, as the panel's text field does: no parameter tells the display.
        { "a band's response", nothing, [&] { e.setBandQ (2, 4.0); } },
        // The audio thread publishes a dynamic band's gain as it moves.
        { "a dynamic band's gain",
          [&]
          {
              set (ids (1).thresholdID, 0.5f);
              e.bandDynamicNow[1].store (true);
          },
          [&] { e.currentGainDb[1].store (e.currentGainDb[1].load() - 3.0f); } },
        // The peer hands a move to the display at once.
        { "the mouse onto a handle", nothing, [&] { move (handleCentre (2)); } },
        { "the mouse off the handle", nothing, [&] { move ({ 300.0f, 500.0f }); } },
        { "a handle dragged", nothing,
          [&] { drag (handleCentre (2), handleCentre (2) + juce::Point<float> (40.0f, 30.0f)); }, true },
        { "a value typed into a panel", nothing, [&]
          {
              panel.qField.setText ("3", juce::dontSendNotification);
              panel.qField.onReturnKey();
          }, true },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.prepare();
        settle();
        ASSERT_FALSE (tickRepaints()) << "settled before the change";
        flush();
        change.make();
        EXPECT_TRUE (tickRepaints (change.throughMessages));
        EXPECT_FALSE (tickRepaints()) << "once drawn, the next tick draws nothing";
    }
}

TEST_F (RepaintTest, ABandMeterRepaintsItselfNotTheDisplayBeneath)
{
    move (handleCentre (1));
    settle();
    auto& panel = display->bands[1]->panel;
    ASSERT_TRUE (panel.isVisible());
    auto& meter = engine().levelMeters[1];

    // Levels that move, and a spectrum that moved on since the last tick: the meter's area is
    // repainted and the display's picture copied there, not drawn again.
    const auto meterArea = display->getLocalArea (&panel.meter, panel.meter.getLocalBounds());
    const int draws = display->getPictureDrawCount();
    juce::MidiBuffer midi;
    auto block = noise (21);
    processor->processBlock (block, midi);
    while (processor->analyser.analyseNextFrame()) {}
    meter.timerCallback();
    ASSERT_TRUE (recorder->any());
    EXPECT_FALSE (recorder->everything);
    EXPECT_TRUE (meterArea.contains (recorder->asked.getBounds())) << recorder->asked.getBounds().toString();
    flush();
    EXPECT_EQ (display->getPictureDrawCount(), draws);

    // Silence long enough for the bars to fall out of sight: from then on a tick repaints nothing.
    juce::AudioBuffer<float> silence (2, blockSize);
    for (int k = 0; k < 600; ++k)
    {
        silence.clear();
        processor->processBlock (silence, midi);
        meter.timerCallback();
    }
    flush();
    silence.clear();
    processor->processBlock (silence, midi);
    meter.timerCallback();
    EXPECT_FALSE (recorder->any());
}
} // namespace
} // namespace orvane::test
