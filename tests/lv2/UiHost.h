#pragma once

#include "LilvHost.h"

#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

// X11's own headers define macros (None, Bool...) that clash with others: only its names here.
typedef struct _XDisplay Display;

namespace velmora::lv2_host
{

/** One atom as it crosses between the plug-in and its window: its bytes, header included. */
using AtomBytes = std::vector<uint8_t>;

/** An instance that plays as a mixer strip does: its audio on a thread of its own, block after
    block, taking what its window wrote to its atom input and keeping what it writes to its atom
    output for the window; its inline display drawn about 30 times a second from another thread,
    as Ardour draws it from a worker. */
class PlayingInstance
{
public:
    explicit PlayingInstance (const World& world);
    ~PlayingInstance();

    bool isReady() const { return instance.isReady(); }
    Instance& lilvInstance() { return instance; }

    /** Called from the window's thread: an atom for the plug-in's atom input, at its next block. */
    void sendToPlugin (AtomBytes atom);

    /** Called from the window's thread: what the plug-in wrote since the last call. */
    std::vector<AtomBytes> takeFromPlugin();

    /** Stops the audio and the drawing, as a host does before it removes an instance. */
    void stop();

    /** Sets a parameter as a host's automation does: a patch:Set on the atom input. */
    void automate (const char* parameterId, float value);

    int blocksRun() const { return blocks; }
    int picturesDrawn() const { return pictures; }
    int messagesFromPlugin() const { return messages; }

private:
    Instance instance;
    std::mutex toPluginLock, fromPluginLock;
    std::vector<AtomBytes> toPlugin;
    std::deque<AtomBytes> fromPlugin;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, pictures { 0 }, messages { 0 };
    std::thread audio, drawing;
};

/** The plug-in's window as hosts that load LV2 windows through suil (Ardour, jalv) open it: the
    X11 UI in a window of the host's (ui:parent), with the URID map, instance access and the resize
    feature, driven by its idle interface from the host's window thread; what the UI writes goes to
    the plug-in's atom input, what the plug-in writes to its atom output goes to the UI. */
class PluginWindow
{
public:
    PluginWindow (const World& world, Display* display, PlayingInstance& playing);
    ~PluginWindow();

    bool isOpen() const { return ui != nullptr; }

    /** One turn of the host's window loop: the plug-in's news to the UI, then the UI's idle. */
    void idle();

    /** A click at a point of the window, as the X server delivers a user's (XTest). */
    void click (int x, int y);

    int writesFromUi() const { return writes; }
    int eventsToUi() const { return events; }

private:
    const World& world;
    Display* display;
    PlayingInstance& playing;
    unsigned long parent = 0; // the host's X window
    SuilHost* host = nullptr;
    SuilInstance* ui = nullptr;
    LV2UI_Resize resize { this, &PluginWindow::resizeParent };
    int writes = 0, events = 0;

    static void write (SuilController self, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    static uint32_t indexOf (SuilController self, const char* symbol);
    static int resizeParent (LV2UI_Feature_Handle self, int width, int height);
};

/** The host's own connection to the X server of DISPLAY; null when there is none. */
Display* openHostDisplay();
void closeHostDisplay (Display* display);

/** Resident memory of this process in kilobytes. */
long residentKilobytes();

} // namespace velmora::lv2_host
