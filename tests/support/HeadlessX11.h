#pragma once

#include <dlfcn.h>

namespace orvane::test
{
/** Lets JUCE windows live on a bare X server (Xvfb, no window manager) inside a test process.
    JUCE asks for window-manager atoms such as WM_STATE that only a window manager creates, and installs its
    forgiving X error handler only in standalone applications; Xlib's default handler would end the process
    on the first such request. This creates the atom and installs a handler that ignores errors, as JUCE's
    own does. Call it before the first window goes on the desktop; later calls do nothing. */
inline void prepareHeadlessX11()
{
    static const bool prepared = []
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;

        using Display = void;
        using ErrorHandler = int (*) (Display*, void*);
        auto openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<unsigned long (*) (Display*, const char*, int)> (dlsym (x11, "XInternAtom"));
        auto setErrorHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (x11, "XSetErrorHandler"));
        if (openDisplay == nullptr || internAtom == nullptr || setErrorHandler == nullptr)
            return false;

        setErrorHandler ([] (Display*, void*) { return 0; });

        // The connection stays open for the life of the process, so the server keeps the atom.
        if (auto* display = openDisplay (nullptr))
            internAtom (display, "WM_STATE", 0);

        return true;
    }();
    (void) prepared;
}
} // namespace orvane::test
