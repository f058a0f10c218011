#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace orvane::host
{
namespace
{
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
    if (XQueryTree (xDisplay (display), parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // The innermost match wins: the plug-in's window lies inside the host's of the same size.
        found = findEmbeddedWindow (children[i], width, height);
        XWindowAttributes attributes {};
        if (found == 0 && XGetWindowAttributes (xDisplay (display), children[i], &attributes) != 0
            && attributes.width == width && attributes.height == height && attributes.map_state == IsViewable)
            found = children[i];
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

std::optional<ScreenPixels::Fingerprint> ScreenPixels::fingerprintOfEmbeddedWindow (juce::Component& host)
{
    auto* peer = host.getPeer();
    if (display == nullptr || peer == nullptr)
        return std::nullopt;

    auto* x = xDisplay (display);
    XSync (x, False);
    const auto width = host.getWidth();
    const auto height = host.getHeight();
    const auto window = findEmbeddedWindow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), width, height);
    if (window == 0)
        return std::nullopt;

    if (window != redirected)
    {
        XCompositeRedirectWindow (x, window, CompositeRedirectAutomatic);
        redirected = window;
    }

    const auto pixmap = XCompositeNameWindowPixmap (x, window);
    auto* image = XGetImage (x, pixmap, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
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
} // namespace orvane::host
