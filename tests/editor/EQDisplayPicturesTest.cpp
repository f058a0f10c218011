#include "DisplayFixture.h"

namespace orvane::test
{
namespace
{
using PicturesTest = DisplayFixture;

void writePicture (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-pictures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

class DisplayPictures : public DisplayFixture
{
protected:
    /** A peak, a shelf, a 96 dB cut, a dynamic band and a disabled band, with live pink noise. */
    void setUpBands()
    {
        useBand (0, 0.15f, 0.5f, 1.0f);                  // low cut
        set (ids (0).steepnessID, 8.0f);                 // 96 dB
        useBand (1, 0.35f, 0.8f);                        // peak
        useBand (2, 0.55f, 0.3f, 5.0f);                  // high shelf, cut by 7 dB
        set (ids (2).frequencyID, 0.8f);
        useBand (3, 0.6f, 0.75f);                        // dynamic peak
        set (ids (3).thresholdID, 0.2f);
        useBand (4, 0.45f, 0.25f, 4.0f);                 // low shelf, disabled
        set (ids (4).frequencyID, 0.3f);
        set (ids (4).enabledID, 0.0f);

        // The spectrum's frames and the meters' ticks are made here, right after each audio
        // call, so that every run draws the same picture whatever the timing of the analyser
        // thread and of the meters' timers would have been.
        processor->analyser.stopThread (Analyser<float>::stopTimeoutMs);
        for (auto& meter : engine().levelMeters)
            meter.stopTimer();
        for (int k = 0; k < 40; ++k)
        {
            process (4, 100 + 8 * k);
            while (processor->analyser.analyseNextFrame()) {}
            for (auto& meter : engine().levelMeters)
                meter.timerCallback();
            drainMessages();
        }
        tick();
    }
};

TEST_F (DisplayPictures, BandsSpectrumAndRanges)
{
    writePicture (*display, "display-empty");

    setUpBands();
    writePicture (*display, "display-18dB");

    move (handleCentre (1));
    tick();
    writePicture (*display, "display-18dB-hovered");
    move ({ 600.0f, 650.0f });

    set (engine().gainRangeParameterID, 6.0f);
    tick();
    writePicture (*display, "display-36dB");

    // The editor scales the display, which always keeps its 1202 x 702.
    set (engine().gainRangeParameterID, 4.0f);
    tick();
    writePicture (*display, "display-half-size", 0.5f);
}
} // namespace
} // namespace orvane::test
