#include "VirtualDisplay.h"

#include <X11/Xlib.h>

namespace velmora::test
{

void prepareVirtualDisplay()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
        "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    };

    for (const char* name : names)
        XInternAtom (display, name, False);

    // The connection stays open for the life of the process: a virtual server resets, forgetting
    // its atoms, whenever its last client disconnects.
    XSync (display, False);
}

} // namespace velmora::test
