/*
 * Renders the editor, with four bands set, at half and full width in two colour schemes and with
 * no settings file, saves each as a picture and checks that it holds more than eight colours. A
 * separate test checks the logo's size, its transparency and its white opaque pixels. useSomeBands
 * sets parameters through the plugin state before any editor opens. picture sets the remembered
 * size, opens a window, waits for display refreshes, takes a snapshot and then closes the window.
 */
#include "EditorFixture.h"

namespace editor_pictures_test
{
using namespace orvane::test;

namespace
{
class EditorPictures : public EditorFixture
{
protected:
    /** Four bands in use, spread over the range, two of them dynamic. */
    void useSomeBands()
    {
        auto& state = processor->pluginState;
        const struct { int band; float frequency, gain; bool dynamic; } bands[] = {
            { 0, 0.2f, 0.7f, false }, { 1, 0.45f, 0.3f, true }, { 2, 0.65f, 0.6f, true }, { 3, 0.85f, 0.35f, false } };

        for (const auto& b : bands)
        {
            const auto* ids = processor->multiEQ.bandParameterIDs[b.band];
            state.findParameter (ids->inUseID)->setValueNotifyingHost (1.0f);
            state.findParameter (ids->frequencyID)->setValueNotifyingHost (b.frequency);
            state.findParameter (ids->gainID)->setValueNotifyingHost (b.gain);
            state.findParameter (ids->expandID)->setValueNotifyingHost (b.dynamic ? 1.0f : 0.0f);
            if (b.dynamic)
                state.findParameter (ids->thresholdID)->setValueNotifyingHost (0.6f);
        }
    }

    /** The editor at a width, in a window and drawn, as a picture; checks it is not one colour. */
    void picture (const char* scheme, int width)
    {
        processor->editorWidth = width;
        // The height follows the width's ratio: 1202 x 722 at full size, 601 x 361 at half.
        processor->editorHeight = width == 1202 ? 722 : 361;
        auto& e = openEditorWindow();
        pumpTimerTicks (EQDisplay::refreshIntervalMs, 3, "the display");
        ASSERT_EQ (e.getWidth(), width);

        // The picture is read back from the written file, so the checks cover what lands on disk.
        const auto file = writeSnapshot (e, juce::String ("editor-") + juce::String (width) + "-" + scheme);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << file.getFullPathName();
        EXPECT_EQ (image.getWidth(), width);

        // Something is drawn: the top bar's labels differ from the ground.
        juce::SortedSet<juce::uint32> colours;
        // Every second pixel on both axes, a quarter of them, is sampled; more than eight distinct
        // colours rules out a blank or one-colour window.
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                colours.add (image.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 8) << file.getFullPathName();
        closeEditor();
    }
};
} // namespace

TEST_F (EditorPictures, HalfAndFullSizeInEachScheme)
{
    installShippedSchemes();
    useSomeBands();
    pumpAndSettle (processor->pluginState);

    for (const auto* scheme : { "Dynamic", "Dark", "NoScheme" })
    {
        SCOPED_TRACE (scheme);
        const auto settings = folder().getChildFile ("Settings.xml");
        // Removed before each scheme, so that NoScheme runs with no settings file at all.
        settings.deleteFile();
        if (juce::String (scheme) != "NoScheme")
            settings.replaceWithText (juce::String ("<EQSettings ColourScheme=\"") + scheme + ".xml\"/>");

        picture (scheme, 601);
        picture (scheme, 1202);
    }
}

TEST (LogoImage, OneColourOnATransparentGroundAtItsSize)
{
    const auto file = juce::File (ORVANE_SOURCE_DIR).getChildFile ("resources/logo.png");
    const auto logo = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 204);
    EXPECT_EQ (logo.getHeight(), 60);
    EXPECT_TRUE (logo.hasAlphaChannel());

    int clear = 0, solid = 0;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto c = logo.getPixelAt (x, y);
            // Partly transparent edge pixels count in neither total; only opaque pixels must be
            // pure white.
            if (c.getAlpha() == 0)
                ++clear;
            else if (c.getAlpha() == 255)
            {
                ++solid;
                EXPECT_EQ (c.getARGB(), 0xffffffffu) << x << ", " << y;
            }
        }

    // More than half of the 12240 pixels (6120) must be fully clear.
    EXPECT_GT (clear, 204 * 60 / 2);
    EXPECT_GT (solid, 500);
}
} // namespace editor_pictures_test
