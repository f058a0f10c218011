/*
 * Interns the window-manager atoms on one connection that is kept open in a static.
 */
#include "DisplayAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace orvane::test
{
void createWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // Interning with only_if_exists False creates each missing atom.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    // Syncs so the atoms exist before returning.
    XSync (display, False);
}
} // namespace orvane::test
