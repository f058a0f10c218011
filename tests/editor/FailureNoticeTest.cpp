#include "EditorFixture.h"

#include "orvaneDefaultLookAndFeel.h"

#include <utility>
#include <vector>

namespace failure_notice_test
{
using namespace orvane::test;

namespace
{
/** The heights of the runs of rows that hold text in a picture's area, top down: for a text of
    capitals without descenders, each run is one line's capital height. A pixel is text where it
    is nearer the text colour than the ground; the areas in skip are left out. */
std::vector<int> textRowRuns (const juce::Image& image, juce::Rectangle<int> area, juce::Colour text,
                              juce::Colour ground, juce::Rectangle<int> skip)
{
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    const int half = distance (text, ground) / 2;

    std::vector<int> runs;
    int run = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool ink = false;
        for (int x = area.getX(); x < area.getRight() && ! ink; ++x)
            ink = ! skip.contains (x, y) && distance (image.getPixelAt (x, y), ground) > half;

        if (ink)
            ++run;
        else if (run > 0)
            runs.push_back (std::exchange (run, 0));
    }
    if (run > 0)
        runs.push_back (run);
    return runs;
}

class Notice : public EditorFixture
{
protected:
    FailureNotice& notice() const { return panel().failureNotice; }

    juce::Rectangle<int> onScreen (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }
};
} // namespace

TEST_F (Notice, ItsTextAndOKAreOfScreenSizeAtEveryEditorSize)
{
    // The capitals of both lines, measured in the editor's picture. The notice is shown at full
    // size first and the editor then brought to the size, as the corner would: it follows.
    for (const int width : { 300, 361, 601, 900, 1202 })
    {
        SCOPED_TRACE (width);
        processor->editorWidth = 1202;
        processor->editorHeight = 722;
        openEditorWindow();
        notice().show ("PRESET NOT SAVED", "THE FILE IS EMPTY");
        editor->applyBoundsToComponent (*editor, { 40, 40, width, juce::roundToInt (width * 722.0 / 1202.0) });
        ASSERT_EQ (editor->getWidth(), width);

        const auto box = onScreen (notice());
        const auto ok = onScreen (notice().okButton);
        EXPECT_TRUE (editor->getLocalBounds().contains (box)) << box.toString();
        EXPECT_TRUE (box.contains (ok)) << ok.toString();
        EXPECT_GE (ok.getWidth(), 60);
        EXPECT_GE (ok.getHeight(), 26);

        const auto& lf = *processor->pluginState.lookAndFeel;
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto runs = textRowRuns (picture, box.reduced (3), lf.findColour (juce::Label::textColourId),
                                       lf.findColour (juce::TextButton::buttonColourId), ok.expanded (2));
        ASSERT_EQ (runs.size(), 2u) << "heading and reason";
        EXPECT_GE (runs[0], 12) << "the heading's capitals";
        EXPECT_GE (runs[1], 11) << "the reason's capitals";
        EXPECT_LE (runs[1], 14) << "the reason's capitals";

        // A click as the window system delivers it reaches OK through the editor's scale.
        mouse.click (notice().okButton);
        pumpUntil ([this] { return ! notice().isVisible(); }, "a click on OK to put the notice away");
        closeEditor();
    }
}

TEST_F (Notice, AReasonLongerThanTheSmallestEditorHoldsScrollsWithTheWheel)
{
    const juce::String longReason ("The preset was not saved: the file could not be created in \"/home/someone/.config/"
                                   "Orvane Audio/DezazodIZ/Presets/A bank with a long name\" (Permission denied).");

    processor->editorWidth = 300;
    processor->editorHeight = 180;
    openEditorWindow();
    notice().show ("Preset not saved", longReason);
    EXPECT_TRUE (editor->getLocalBounds().contains (onScreen (notice()))) << onScreen (notice()).toString();
    ASSERT_GT (notice().getReasonOverflow(), 0.0f);
    EXPECT_EQ (notice().getReasonScroll(), 0.0f);
    writeSnapshot (*editor, "failure-notice-300-long-reason");

    // The wheel over the text brings its end into view, and stops there.
    const auto overText = notice().getLocalBounds().toFloat().getCentre();
    for (int notch = 0; notch < 20 && notice().getReasonScroll() < notice().getReasonOverflow(); ++notch)
        mouse.wheel (notice(), overText, -0.2f);
    EXPECT_EQ (notice().getReasonScroll(), notice().getReasonOverflow());
    mouse.wheel (notice(), overText, -0.2f);
    EXPECT_EQ (notice().getReasonScroll(), notice().getReasonOverflow());
    writeSnapshot (*editor, "failure-notice-300-long-reason-scrolled");
    mouse.wheel (notice(), overText, 5.0f);
    EXPECT_EQ (notice().getReasonScroll(), 0.0f);

    // Where there is room, the whole of it, wrapped.
    editor->applyBoundsToComponent (*editor, { 40, 40, 1202, 722 });
    EXPECT_EQ (notice().getReasonOverflow(), 0.0f);
    EXPECT_TRUE (editor->getLocalBounds().contains (onScreen (notice())));
}

TEST_F (Notice, AnEmptySchemeFileIsNamedSoAtTheSmallestAndTheDefaultSize)
{
    installShippedSchemes();
    folder().getChildFile ("ColourSchemes/Empty.xml").create();

    for (const int width : { 300, 601 })
    {
        SCOPED_TRACE (width);
        processor->editorWidth = width;
        processor->editorHeight = juce::roundToInt (width * 722.0 / 1202.0);
        openEditorWindow();
        panel().loadColourScheme ("Empty");
        pumpUntil ([this] { return notice().isVisible(); }, "the notice of the scheme not applied");
        EXPECT_EQ (notice().getReason(), "\"Empty.xml\" could not be used: the file is empty. The colours are as they were.");
        EXPECT_EQ (notice().getReasonOverflow(), 0.0f);
        pumpTimerTicks (EQDisplay::refreshIntervalMs, 2, "the display");
        writeSnapshot (*editor, "failure-notice-" + juce::String (width));
        closeEditor();
    }
}
} // namespace failure_notice_test
