#pragma once

namespace velmora
{

/** A display for programs that open windows (tests, pictures), whether or not they run under one. Without a DISPLAY it
    starts a virtual X server of its own (Xvfb, on a free display number) for the life of this
    object, and never longer than this program: the server is killed when the thread that made
    this object ends, however it ends, and it holds none of the program's open files. On a bare
    virtual server it also registers the atoms a window manager would: the
    framework's windows otherwise make requests naming atom 0, which end the process. */
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

    /** The process id of the server started here, or -1 when none was. */
    int serverProcessId() const noexcept { return serverProcess; }

private:
    int serverProcess = -1; // the Xvfb started here, if any
    void* connection = nullptr; // an X11 Display, open for the life of this object
};

} // namespace velmora
