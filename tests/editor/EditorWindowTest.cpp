#include "EditorFixture.h"

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>

namespace editor_window_test
{
using namespace orvane::test;

namespace
{
struct StartCase
{
    const char* what;
    int rememberedWidth, rememberedHeight;
    const char* sizeFile; // null: no file
    int width, height;
    double ratio;
};

class EditorStartSize : public EditorFixture, public ::testing::WithParamInterface<StartCase> {};

// The case's words, in gtest's messages and as its name: the same in every build.
void PrintTo (const StartCase& c, std::ostream* out) { *out << c.what; }

// Any table whose cases carry their words in "what".
template <typename Case>
std::string nameOf (const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p != 0; ++p)
        name += std::isalnum ((unsigned char) *p) ? *p : '_';
    return name;
}

const char* const dtdToDevZero = "<?xml version=\"1.0\"?>\n<!DOCTYPE GUISize SYSTEM \"/dev/zero\">\n<GUISize scale=\"0.75\"/>\n";
const char* const hugeMarker = "huge";

const StartCase startCases[] = {
    { "nothing remembered, no file", 0, 0, nullptr, 601, 361, 0.5 },
    { "file scale 0.75", 0, 0, "<GUISize scale=\"0.75\"/>", 901, 541, 0.75 },
    { "remembered size wins over the file", 900, 540, "<GUISize scale=\"0.75\"/>", 900, 540, (double) (900.0f / 1202.0f) },
    { "remembered size off the ratio", 900, 600, nullptr, 900, 600, (double) (900.0f / 1202.0f) },
    { "file not XML", 0, 0, "scale=0.75", 601, 361, 0.5 },
    { "no scale attribute", 0, 0, "<GUISize width=\"900\"/>", 601, 361, 0.5 },
    { "scale 0", 0, 0, "<GUISize scale=\"0\"/>", 300, 180, 0.25 },
    { "scale -1", 0, 0, "<GUISize scale=\"-1\"/>", 300, 180, 0.25 },
    { "scale 1e9", 0, 0, "<GUISize scale=\"1e9\"/>", 1202, 722, 1.0 },
    { "scale nan", 0, 0, "<GUISize scale=\"nan\"/>", 601, 361, 0.5 },
    { "scale inf", 0, 0, "<GUISize scale=\"inf\"/>", 601, 361, 0.5 },
    { "DTD naming /dev/zero", 0, 0, dtdToDevZero, 601, 361, 0.5 },
    { "5 MiB", 0, 0, hugeMarker, 601, 361, 0.5 },
};
} // namespace

TEST_P (EditorStartSize, OpensAtTheRememberedOrFileSize)
{
    const auto& c = GetParam();
    processor->editorWidth = c.rememberedWidth;
    processor->editorHeight = c.rememberedHeight;
    const auto sizeFile = folder().getChildFile ("GUISize.txt");

    if (c.sizeFile == hugeMarker)
    {
        // Valid XML asking for 0.75, but far larger than any size file.
        juce::String text ("<GUISize scale=\"0.75\"/>");
        text << juce::String::repeatedString (" ", 5 * 1024 * 1024);
        ASSERT_TRUE (sizeFile.replaceWithText (text));
    }
    else if (c.sizeFile != nullptr)
    {
        ASSERT_TRUE (sizeFile.replaceWithText (c.sizeFile));
    }

    const auto started = std::chrono::steady_clock::now();
    auto& e = openEditor();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ (e.getWidth(), c.width) << c.what;
    EXPECT_EQ (e.getHeight(), c.height) << c.what;
    EXPECT_EQ (uiRatio(), c.ratio) << c.what;
    EXPECT_EQ (e.getScaleFactor(), c.ratio) << c.what;
    // A file that never ends (the DTD's /dev/zero) must not hold the editor up; the limit leaves
    // room for a sanitizer on a loaded machine and still catches a read that does not stop.
    EXPECT_LT (std::chrono::duration<double> (took).count(), 30.0) << c.what;

    auto* content = e.getContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 1202, 722));
    EXPECT_EQ (content->getTransform(), juce::AffineTransform::scale ((float) c.ratio)) << c.what;
    EXPECT_EQ (content->getComponentID(), "mainUI");
    EXPECT_EQ (e.getResizer()->getBounds(), juce::Rectangle<int> (c.width - 20, c.height - 20, 20, 20));

    // Opening reads and never writes.
    if (c.sizeFile == nullptr)
    {
        EXPECT_FALSE (sizeFile.exists());
    }
}

INSTANTIATE_TEST_SUITE_P (Table, EditorStartSize, ::testing::ValuesIn (startCases), nameOf<StartCase>);

namespace
{
struct RestoreCase
{
    const char* what;
    int savedWidth, savedHeight; // "UIWidth" and "UIHeight" of a host's state
    int width, height;           // the editor restored from it
};

// The size nearest to the request: the scale whose exact size (1202 s x 722 s) lies closest to it,
// held to 0.25..1; the width rounded, the height rounded from the width.
const RestoreCase restoreCases[] = {
    { "a wide strip 1202 x 180", 1202, 180, 963, 578 },
    { "a tall column 300 x 722", 300, 722, 539, 324 },
    { "short of the least height 700 x 100", 700, 100, 559, 336 },
    { "a pixel off the ratio 900 x 540", 900, 540, 900, 541 },
    { "saved at half size 601 x 361", 601, 361, 601, 361 },
    { "saved with the width deciding 900 x 541", 900, 541, 900, 541 },
    { "saved with the height deciding 899 x 540", 899, 540, 899, 540 },
    { "saved at the least 300 x 180", 300, 180, 300, 180 },
    { "saved at the most 1202 x 722", 1202, 722, 1202, 722 },
    { "below the least 100 x 50", 100, 50, 300, 180 },
    { "above the most 5000 x 3000", 5000, 3000, 1202, 722 },
    { "no width, as before: half size", -900, 540, 601, 361 },
};

class EditorRestoredSize : public EditorFixture, public ::testing::WithParamInterface<RestoreCase> {};

void PrintTo (const RestoreCase& c, std::ostream* out) { *out << c.what; }

juce::MemoryBlock stateWithEditorSize (orvane::RynAudioProcessor& processor, int width, int height)
{
    auto xml = processor.pluginState.createXml (true);
    xml->setAttribute ("UIWidth", width);
    xml->setAttribute ("UIHeight", height);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

TEST_P (EditorRestoredSize, OpensAtTheNearestSizeOfItsRatio)
{
    const auto& c = GetParam();
    installShippedSchemes();
    const auto state = stateWithEditorSize (*processor, c.savedWidth, c.savedHeight);
    processor->setStateInformation (state.getData(), (int) state.getSize());

    auto& e = openEditor();
    EXPECT_EQ (e.getWidth(), c.width);
    EXPECT_EQ (e.getHeight(), c.height);
    const double expected = (double) ((float) c.width / 1202.0f);
    EXPECT_EQ (e.getScaleFactor(), expected);
    EXPECT_EQ (uiRatio(), expected);
    EXPECT_EQ (e.getContentComponent()->getTransform(), juce::AffineTransform::scale ((float) expected));

    // The content fills the editor to the pixel: nothing cropped, no black band beside it.
    const auto shown = e.getContentComponent()->getBoundsInParent();
    EXPECT_NEAR (shown.getRight(), c.width, 1);
    EXPECT_NEAR (shown.getBottom(), c.height, 1);

    if (c.savedWidth == 1202 && c.savedHeight == 180)
        writeSnapshot (e, "editor-restored-from-1202x180");
}

INSTANTIATE_TEST_SUITE_P (Table, EditorRestoredSize, ::testing::ValuesIn (restoreCases), nameOf<RestoreCase>);

using EditorResizer = EditorFixture;

TEST_F (EditorResizer, HostIsNotToldTheEditorIsResizable)
{
    auto& e = openEditor();
    EXPECT_FALSE (e.isResizable());
    EXPECT_NE (e.getConstrainer(), static_cast<juce::ComponentBoundsConstrainer*> (&e));
    EXPECT_EQ (e.getFixedAspectRatio(), (double) (1202.0f / 722.0f));
    EXPECT_EQ (e.getMinimumWidth(), 300);
    EXPECT_EQ (e.getMinimumHeight(), 180);
    EXPECT_EQ (e.getMaximumWidth(), 1202);
    EXPECT_EQ (e.getMaximumHeight(), 722);
}

TEST_F (EditorResizer, DraggingTheCornerStaysWithinTheLimitsAndScalesTheContent)
{
    auto& e = openEditorWindow();
    auto& corner = *e.getResizer();
    auto* content = e.getContentComponent();

    struct Step { int targetWidth, targetHeight, width, height; };
    for (const auto& s : { Step { 100, 50, 300, 180 }, Step { 2000, 2000, 1202, 722 }, Step { 901, 541, 901, 541 } })
    {
        const auto grab = corner.getLocalBounds().toFloat().getCentre();
        mouse.drag (corner, grab, grab + juce::Point<float> ((float) (s.targetWidth - e.getWidth()),
                                                             (float) (s.targetHeight - e.getHeight())));

        EXPECT_EQ (e.getWidth(), s.width) << s.targetWidth;
        EXPECT_EQ (e.getHeight(), s.height) << s.targetWidth;
        const double expected = (double) ((float) s.width / 1202.0f);
        EXPECT_EQ (uiRatio(), expected);
        EXPECT_EQ (content->getTransform(), juce::AffineTransform::scale ((float) expected));
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 1202, 722));
        EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (s.width - 20, s.height - 20, 20, 20));

        // Each release is remembered in the processor and in the size file.
        EXPECT_EQ (processor->editorWidth.load(), s.width);
        EXPECT_EQ (processor->editorHeight.load(), s.height);
        const auto xml = juce::parseXML (folder().getChildFile ("GUISize.txt"));
        ASSERT_NE (xml, nullptr);
        EXPECT_NEAR (xml->getDoubleAttribute ("scale"), expected, 1.0e-12);
    }

    // The next editor of this instance opens at the dragged size.
    closeEditor();
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getBounds().getWidth(), 901);
    EXPECT_EQ (reopened.getHeight(), 541);
}

TEST_F (EditorResizer, DoubleClickOnTheCornerGivesHalfSizeAndWritesIt)
{
    processor->editorWidth = 1202;
    processor->editorHeight = 722;
    auto& e = openEditorWindow();
    ASSERT_EQ (e.getWidth(), 1202);

    // Elsewhere a double-click changes nothing.
    mouse.doubleClick (*e.getContentComponent(), { 600.0f, 400.0f });
    EXPECT_EQ (e.getWidth(), 1202);
    EXPECT_EQ (uiRatio(), 1.0);
    EXPECT_FALSE (folder().getChildFile ("GUISize.txt").exists());

    mouse.doubleClick (*e.getResizer());
    EXPECT_EQ (e.getWidth(), 601);
    EXPECT_EQ (e.getHeight(), 361);
    EXPECT_EQ (uiRatio(), 0.5);
    EXPECT_EQ (e.getContentComponent()->getTransform(), juce::AffineTransform::scale (0.5f));
    EXPECT_EQ (processor->editorWidth.load(), 601);
    EXPECT_EQ (processor->editorHeight.load(), 361);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder().getChildFile ("GUISize.txt").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GUISize scale=\"0.5\"/>\r\n");
}

TEST_F (EditorResizer, AFolderThatCannotBeWrittenCostsOnlyTheFile)
{
    // The product folder is a plain file: nothing can be written below it.
    folder().deleteRecursively();
    ASSERT_TRUE (folder().replaceWithText ("not a folder"));

    auto& e = openEditorWindow();
    EXPECT_EQ (e.getWidth(), 601);
    const auto grab = e.getResizer()->getLocalBounds().toFloat().getCentre();
    mouse.drag (*e.getResizer(), grab, grab + juce::Point<float> (300.0f, 180.0f));

    EXPECT_EQ (e.getWidth(), 901);
    EXPECT_EQ (processor->editorWidth.load(), 901);
    EXPECT_EQ (folder().loadFileAsString(), "not a folder");
    folder().deleteFile();
}

namespace
{
struct GivenSize
{
    int width, height;       // what the host or the window manager gives
    int fitWidth, fitHeight; // the largest size within it at the limits and the ratio
};

const GivenSize givenSizes[] = {
    { 1000, 500, 832, 500 },  // too wide: the height decides
    { 700, 700, 700, 420 },   // too tall: the width decides
    { 901, 541, 901, 541 },   // already of the ratio
    { 3000, 2000, 1202, 722 }, // beyond the largest
};

void expectScaledTo (orvane::RynAudioProcessorEditor& e, int width, int height, double uiRatio)
{
    EXPECT_EQ (e.getWidth(), width);
    EXPECT_EQ (e.getHeight(), height);
    const double expected = (double) ((float) width / 1202.0f);
    EXPECT_EQ (e.getScaleFactor(), expected);
    EXPECT_EQ (uiRatio, expected);
    EXPECT_EQ (e.getContentComponent()->getTransform(), juce::AffineTransform::scale ((float) expected));
    EXPECT_EQ (e.getContentComponent()->getBounds(), juce::Rectangle<int> (0, 0, 1202, 722));
    EXPECT_EQ (e.getResizer()->getBounds(), juce::Rectangle<int> (width - 20, height - 20, 20, 20));
    // The scaled content ends inside the editor on both axes.
    const auto shown = e.getContentComponent()->getBoundsInParent();
    EXPECT_LE (shown.getRight(), width + 1);
    EXPECT_LE (shown.getBottom(), height + 1);
}
} // namespace

TEST_F (EditorResizer, ASizeFromTheHostIsFittedAndScalesTheContent)
{
    // As a plug-in wrapper does: the host's view resizes the editor inside it.
    installShippedSchemes();
    auto& e = openEditor();
    juce::Component hostView;
    hostView.addAndMakeVisible (e);

    for (const auto& s : givenSizes)
    {
        SCOPED_TRACE (juce::String (s.width) + " x " + juce::String (s.height));
        hostView.setSize (s.width, s.height);
        e.setBounds (hostView.getLocalBounds());
        expectScaledTo (e, s.fitWidth, s.fitHeight, uiRatio());
        EXPECT_EQ (processor->editorWidth.load(), s.fitWidth);
        EXPECT_EQ (processor->editorHeight.load(), s.fitHeight);

        if (s.width == 1000)
            writeSnapshot (hostView, "editor-host-view-1000x500");
    }

    // A host's size is remembered, not written for other instances: that is the corner's to do.
    EXPECT_FALSE (folder().getChildFile ("GUISize.txt").exists());

    // A window not laid out yet (1 x 1) is not answered with the smallest size; the next real
    // size is fitted again.
    e.setBounds (0, 0, 1, 1);
    EXPECT_EQ (e.getScaleFactor(), (double) (1202.0f / 1202.0f));
    EXPECT_EQ (processor->editorWidth.load(), 1202);
    e.setBounds (0, 0, 1000, 500);
    expectScaledTo (e, 832, 500, uiRatio());
    hostView.removeChildComponent (&e);
}

TEST_F (EditorResizer, ASizeFromTheWindowManagerIsFittedAndScalesTheContent)
{
    auto& e = openEditorWindow();

    for (const auto& s : givenSizes)
    {
        SCOPED_TRACE (juce::String (s.width) + " x " + juce::String (s.height));
        // What the peer does when the window manager configures the window anew.
        e.getPeer()->setBounds ({ 40, 40, s.width, s.height }, false);
        pumpUntil ([&] { return e.getWidth() == s.fitWidth && e.getHeight() == s.fitHeight; },
                   "the window's size fitted to the content");
        pumpAndSettle (processor->pluginState);
        expectScaledTo (e, s.fitWidth, s.fitHeight, uiRatio());
    }

    // The editor's own start stays as remembered, even off the ratio.
    closeEditor();
    processor->editorWidth = 900;
    processor->editorHeight = 600;
    EXPECT_EQ (openEditor().getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
}
} // namespace editor_window_test
