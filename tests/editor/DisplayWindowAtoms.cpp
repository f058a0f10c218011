// The editor branch brings the same environment (X11AtomsEnvironment.cpp); this one goes when it lands.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
/** A bare virtual display has no window manager, so the window-manager atoms that JUCE only looks
    up never exist and the first window JUCE opens fails with BadAtom. They are made here before any
    test opens a window, on a connection kept open: the display forgets atoms when its last client
    leaves. */
class DisplayWindowAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (x11, "XInternAtom"));
        close = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XCloseDisplay"));
        if (open == nullptr || intern == nullptr || close == nullptr)
            return;

        connection = open (nullptr);
        if (connection != nullptr)
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_NAME",
                                      "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_SUPPORTED", "_MOTIF_WM_HINTS" })
                intern (connection, name, 0);
    }

    void TearDown() override
    {
        if (connection != nullptr)
            close (connection);
        connection = nullptr;
    }

private:
    void* connection = nullptr;
    int (*close) (void*) = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new DisplayWindowAtoms);
} // namespace
