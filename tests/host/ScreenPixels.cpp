/*
 * Finds the plug-in's own X window under the host component's native window and either reads back
 * what it shows or sends it a double click. Both public calls first call embeddedWindowOf, which
 * searches the window tree for the innermost viewable window with exactly the component's size.
 * Reading redirects that window through the Composite extension, names its off-screen pixmap and
 * hashes the pixels. The display connection opened at construction serves every call, and
 * `redirected` remembers the last window redirected so that each window is redirected only once.
 */
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace orvane::host
{
namespace
{
// The header keeps the connection as void* so that Xlib stays out of it; this turns it back into
// the Display.
Display* xDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

ScreenPixels::ScreenPixels() : display (XOpenDisplay (nullptr)) {}

ScreenPixels::~ScreenPixels()
{
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

unsigned long ScreenPixels::findEmbeddedWindow (unsigned long parent, int width, int height) const
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree fails, for example, when the window has gone; that counts as no match.
    if (XQueryTree (xDisplay (display), parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // The innermost match wins: the plug-in's window lies inside the host's of the same size.
        found = findEmbeddedWindow (children[i], width, height);
        XWindowAttributes attributes {};
        // A child counts only when none of its descendants matched. For a 400 x 300 host holding a
        // 400 x 300 wrapper around a 400 x 300 plug-in window, the plug-in window is returned.
        if (found == 0 && XGetWindowAttributes (xDisplay (display), children[i], &attributes) != 0
            && attributes.width == width && attributes.height == height && attributes.map_state == IsViewable)
            found = children[i];
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

unsigned long ScreenPixels::embeddedWindowOf (juce::Component& host) const
{
    auto* peer = host.getPeer();
    if (display == nullptr || peer == nullptr)
        return 0;

    // A round trip, so that the tree queried includes windows the server has only just created.
    XSync (xDisplay (display), False);
    // The peer's native handle is the X window of the host's top-level window, and the search
    // below it uses the component's size.
    return findEmbeddedWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), host.getWidth(), host.getHeight());
}

std::optional<ScreenPixels::Fingerprint> ScreenPixels::fingerprintOfEmbeddedWindow (juce::Component& host)
{
    const auto window = embeddedWindowOf (host);
    if (window == 0)
        return std::nullopt;

    auto* x = xDisplay (display);
    const auto width = host.getWidth();
    const auto height = host.getHeight();

    // When a window is replaced, for instance by a reopened editor, the new one is redirected
    // afresh.
    if (window != redirected)
    {
        XCompositeRedirectWindow (x, window, CompositeRedirectAutomatic);
        redirected = window;
    }

    const auto pixmap = XCompositeNameWindowPixmap (x, window);
    auto* image = XGetImage (x, pixmap, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
    // XGetImage copied the pixels to the client, so the pixmap can go before the image is read.
    XFreePixmap (x, pixmap);
    if (image == nullptr)
        return std::nullopt;

    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the pixel values
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
            hash = (hash ^ (std::uint64_t) XGetPixel (image, column, row)) * 1099511628211ull;

    XDestroyImage (image);
    return Fingerprint { window, hash };
}

bool ScreenPixels::doubleClickEmbeddedWindow (juce::Component& host, juce::Point<int> at)
{
    const auto window = embeddedWindowOf (host);
    if (window == 0)
        return false;

    auto* x = xDisplay (display);
    for (int click = 0; click < 2; ++click)
    {
        for (const auto type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            auto& button = event.xbutton;
            button.type = type;
            button.display = x;
            button.window = window;
            button.root = DefaultRootWindow (x);
            // The server's current time for every event: the plug-in counts the two presses as
            // one double click, as it would two made within its double-click time.
            button.time = CurrentTime;
            button.x = at.x;
            button.y = at.y;
            // The state holds the buttons down just before the event, so only the release carries
            // Button1.
            button.state = type == ButtonRelease ? Button1Mask : 0;
            button.button = Button1;
            button.same_screen = True;
            XSendEvent (x, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
    }

    // Sends the queued events without waiting for the plug-in to handle them.
    XFlush (x);
    return true;
}
} // namespace orvane::host
