// A bare X server (Xvfb without a window manager) has not yet created the window-manager atoms
// that JUCE looks up only if they exist; JUCE then sets window properties with atom 0 and Xlib
// ends the process with BadAtom as soon as a test puts a window on the desktop. Before JUCE opens
// its display, this creates them on the server through a connection of its own, kept open so that
// the server keeps them. Xlib is loaded the way JUCE loads it, at run time.

#include <cstdlib>
#include <initializer_list>

#include <dlfcn.h>

namespace
{
struct XServerAtoms
{
    XServerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (xlib == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        display = openDisplay (nullptr);
        if (display == nullptr)
            return;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    void* display = nullptr;
};

const XServerAtoms atoms;
} // namespace
