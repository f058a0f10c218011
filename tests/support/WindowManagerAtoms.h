#pragma once

// A bare virtual display has no window manager, so the window-manager atoms that JUCE only looks up
// (never creates) do not exist there, and the first window JUCE opens fails with BadAtom. A window
// manager would have made them; this makes them before a test or a benchmark opens a window and keeps
// its connection open while it lives: a virtual display forgets its atoms when its last client leaves.
// A display that is resetting just then (another process was its last client) refuses connections
// for a moment, so a refusal is tried again for a while. Header-only, for the tests and the
// benchmarks that open windows.

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <thread>

#include <dlfcn.h>

class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        if (open == nullptr || intern == nullptr || closeDisplay == nullptr)
            return;

        connection = open (nullptr);
        for (int attempt = 0; connection == nullptr && std::getenv ("DISPLAY") != nullptr && attempt < 100; ++attempt)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            connection = open (nullptr);
        }

        if (connection != nullptr)
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_ABOVE", "_NET_WM_NAME", "_NET_FRAME_EXTENTS",
                                      "_NET_WORKAREA", "_NET_SUPPORTED", "_MOTIF_WM_HINTS" })
                intern (connection, name, 0);
    }

    ~WindowManagerAtoms()
    {
        if (connection != nullptr)
            closeDisplay (connection);
    }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    using CloseDisplay = int (*) (void*);
    void* connection = nullptr;
    CloseDisplay closeDisplay = nullptr;
};
