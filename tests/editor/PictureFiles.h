#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace orvane::test
{
/** Writes a picture for a person to look at into editor-pictures/ of the build folder (the tests'
    working folder), replacing an older one of the same name. */
inline void writePicture (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-pictures");
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace orvane::test
