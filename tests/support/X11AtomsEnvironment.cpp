#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>

namespace
{
/** A bare virtual display has no window manager, so the window-manager atoms that JUCE only looks
    up (never creates) do not exist there, and the first window JUCE opens then fails with BadAtom.
    A window manager would have made them; this makes them before any test opens a window, and keeps
    its connection open: a virtual display forgets its atoms when its last client leaves. A display
    that is resetting just then (another test process was its last client) refuses connections for
    a moment, so a refusal is tried again before the tests go on without the atoms. */
class X11AtomsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using CloseDisplay = int (*) (void*);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

        if (open != nullptr && intern != nullptr && close != nullptr)
        {
            void* display = open (nullptr);
            for (int attempt = 0; display == nullptr && std::getenv ("DISPLAY") != nullptr && attempt < 100; ++attempt)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
                display = open (nullptr);
            }

            if (display != nullptr)
            {
                for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                          "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                          "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                                          "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_SKIP_TASKBAR",
                                          "_NET_WM_STATE_ABOVE", "_NET_WM_NAME", "_NET_FRAME_EXTENTS",
                                          "_NET_WORKAREA", "_NET_SUPPORTED", "_MOTIF_WM_HINTS" })
                    intern (display, name, 0);

                connection = display;
                closeDisplay = close;
            }
        }
    }

    void TearDown() override
    {
        if (connection != nullptr)
            closeDisplay (connection);
        connection = nullptr;
    }

private:
    void* connection = nullptr;
    int (*closeDisplay) (void*) = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new X11AtomsEnvironment);
} // namespace
