#include "VirtualDisplay.h"

#if defined(__linux__)

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora
{

namespace
{
    /** Starts Xvfb on a display number it picks itself and returns its process id, or -1. */
    int startServer (std::string& displayName)
    {
        int fds[2];

        if (pipe (fds) != 0)
            return -1;

        // The server never outlives this program, however it ends (a crash, an abort, a kill from
        // a time limit), and holds none of its files: a server left with the program's output pipe
        // would keep whoever reads it (a test runner) waiting for ever.
        const pid_t parent = getpid();
        const int nothing = open ("/dev/null", O_RDWR | O_CLOEXEC);
        constexpr int readyFd = 3;
        const pid_t child = fork();

        if (child == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGKILL);

            if (getppid() != parent || nothing < 0) // the parent died before the line above
                _exit (127);

            close (fds[0]);
            dup2 (nothing, 0);
            dup2 (nothing, 1);
            dup2 (nothing, 2);

            if (fds[1] != readyFd)
                dup2 (fds[1], readyFd);

            closefrom (readyFd + 1);
            execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", static_cast<char*> (nullptr));
            _exit (127);
        }

        close (fds[1]);

        if (nothing >= 0)
            close (nothing);

        if (child < 0)
        {
            close (fds[0]);
            return -1;
        }

        // The server writes its display number and a newline once it is ready for clients.
        std::string number;
        char c = 0;

        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);

        if (number.empty())
        {
            kill (child, SIGTERM);
            waitpid (child, nullptr, 0);
            return -1;
        }

        displayName = ":" + number;
        return child;
    }

    void registerDesktopAtoms (Display* display)
    {
        const char* names[] = {
            "WM_PROTOCOLS",
            "WM_TAKE_FOCUS",
            "WM_DELETE_WINDOW",
            "WM_CHANGE_STATE",
            "WM_STATE",
            "_NET_WM_PING",
            "_NET_WM_STATE",
            "_NET_WM_STATE_HIDDEN",
            "_NET_WM_STATE_FULLSCREEN",
            "_NET_WM_WINDOW_TYPE",
            "_NET_WM_WINDOW_TYPE_NORMAL",
            "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_ALLOWED_ACTIONS",
            "_NET_FRAME_EXTENTS",
            "_NET_WORKAREA",
            "_MOTIF_WM_HINTS",
            "_WIN_HINTS",
            "KWM_WIN_DECORATION",
            "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
        };

        for (const char* name : names)
            XInternAtom (display, name, False);

        XSync (display, False);
    }
}

VirtualDisplay::VirtualDisplay()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::string name;
        serverProcess = startServer (name);

        if (serverProcess < 0)
        {
            std::fprintf (stderr, "No display, and Xvfb could not be started: the tests that open windows will fail.\n");
            return;
        }

        setenv ("DISPLAY", name.c_str(), 1);
        display = XOpenDisplay (nullptr);
    }

    // The connection stays open for the life of the process: a virtual server resets, forgetting
    // its atoms, whenever its last client disconnects.
    // It is held here, and closed when this object goes, so a leak checker sees it as ours.
    if (display != nullptr)
        registerDesktopAtoms (display);

    connection = display;
}

VirtualDisplay::~VirtualDisplay()
{
    if (connection != nullptr)
        XCloseDisplay (static_cast<Display*> (connection));

    if (serverProcess > 0)
    {
        kill (serverProcess, SIGTERM);
        waitpid (serverProcess, nullptr, 0);
    }
}

} // namespace velmora

#else

namespace velmora
{

// Only X11 desktops need a server of their own and the window manager's atoms.
VirtualDisplay::VirtualDisplay() {}
VirtualDisplay::~VirtualDisplay() {}

} // namespace velmora

#endif
