/*
 * Writes editor pictures as PNG files into a folder two levels above the test executable, creating
 * it when missing.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
/** build/editor-pictures/, next to the folder of the test executables. */
inline juce::File editorPicturesFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory().getParentDirectory().getChildFile ("editor-pictures");
    folder.createDirectory();
    return folder;
}

inline bool writePicture (const juce::Image& image, const juce::String& name)
{
    auto file = editorPicturesFolder().getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so the old picture goes first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace orvane::test
