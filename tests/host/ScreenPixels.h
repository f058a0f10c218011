#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace orvane::host
{
/** What a hosted editor's own window holds, read back from the X server as a fingerprint, and
    clicks sent into that window. The plug-in draws into a window of its own, embedded in the
    host's: the host's components never see those pixels nor deliver its mouse events, the server
    does. The window is redirected off screen, so that its content
    can be read whatever covers or clips it (JUCE's LV2 hosting at times leaves the window that
    embeds it at 1 x 1 pixels). Xlib stays inside the source file: its macros (None, Bool, Status)
    would clash with names of JUCE's and of the test framework. */
class ScreenPixels
{
public:
    ScreenPixels();
    ~ScreenPixels();

    bool isConnected() const { return display != nullptr; }

    struct Fingerprint
    {
        unsigned long window; // the X window read
        std::uint64_t pixels; // a hash of what it shows
    };

    /** What the innermost window of the component's size inside the component's own window shows,
        or nothing when there is none (yet). */
    std::optional<Fingerprint> fingerprintOfEmbeddedWindow (juce::Component& host);

    /** A double click of the left button at a place of the plug-in's own window (in the host
        component's coordinates), sent through the server to that window as the pointer's events
        would arrive there. False when there is no such window (yet). */
    bool doubleClickEmbeddedWindow (juce::Component& host, juce::Point<int> at);

private:
    unsigned long embeddedWindowOf (juce::Component& host) const;
    unsigned long findEmbeddedWindow (unsigned long parent, int width, int height) const;

    void* display = nullptr;
    unsigned long redirected = 0;

    JUCE_DECLARE_NON_COPYABLE (ScreenPixels)
};
} // namespace orvane::host
