/*
 * Plays a plug-in instance on one thread, draws its inline display on a second, and runs its X11
 * window through suil on the caller's. Two locked queues join them: atoms from the window or from
 * automate wait for the next audio block, and the plug-in's messages wait for the window. The
 * caller has to keep calling idle, which hands those messages over and lets the UI work. The
 * window must go before the playing instance, whose handle and URID map its UI was given.
 */
#include "UiHost.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>

// Last: X11's macros (None, Bool, Status...) would change what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace velmora::lv2_host
{

namespace
{
    constexpr const char* x11Ui = LV2_UI__X11UI;
    constexpr uint32_t atomInputPort = 4, atomOutputPort = 5;
    // With no window taking messages the queue would keep growing, so the oldest are dropped: 250
    // held and 10 new ones lose 4.
    constexpr size_t mostHeldForTheWindow = 256;

    // Turns lilv's file URI into the plain path that suil takes, or an empty string if it can't be
    // parsed.
    std::string pathOf (const LilvNode* uri)
    {
        char* path = lilv_file_uri_parse (lilv_node_as_uri (uri), nullptr);
        std::string result = path != nullptr ? path : "";
        lilv_free (path);
        return result;
    }
}

PlayingInstance::PlayingInstance (const World& world) : instance (world)
{
    if (! instance.isReady())
    {
        running = false;
        return;
    }

    audio = std::thread ([this] {
        while (running)
        {
            std::vector<AtomBytes> atoms;
            {
                const std::lock_guard<std::mutex> locked (toPluginLock);
                // Swapped out under the lock and played after it, so a sender doesn't wait for a
                // whole block.
                atoms.swap (toPlugin);
            }

            auto written = instance.runBlock (atoms, 0.25);
            ++blocks;
            messages += static_cast<int> (written.size());

            if (! written.empty())
            {
                const std::lock_guard<std::mutex> locked (fromPluginLock);

                for (auto& atom : written)
                    fromPlugin.push_back (std::move (atom));

                while (fromPlugin.size() > mostHeldForTheWindow)
                    fromPlugin.pop_front();
            }

            // About as often as a 512-sample block at 48 kHz.
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    drawing = std::thread ([this] {
        while (running)
        {
            if (instance.render (200, 100) != nullptr)
                ++pictures;

            std::this_thread::sleep_for (std::chrono::milliseconds (33));
        }
    });
}

PlayingInstance::~PlayingInstance() { stop(); }

void PlayingInstance::stop()
{
    // Cleared before the joins, as both loops end on it. A joined thread is no longer joinable, so
    // the destructor can call this again.
    running = false;

    for (auto* thread : { &audio, &drawing })
        if (thread->joinable())
            thread->join();
}

// Queues a patch:Set message that names the parameter by the plug-in's URI and its id; the audio
// thread delivers it at the start of a later block. The object takes 16 bytes and its two
// properties 24 each, 64 of the buffer's 256.
void PlayingInstance::automate (const char* parameterId, float value)
{
    auto* map = instance.uridMapFeature();
    const auto urid = [map] (const std::string& uri) { return map->map (map->handle, uri.c_str()); };

    uint8_t buffer[256] {};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, map);
    lv2_atom_forge_set_buffer (&forge, buffer, sizeof (buffer));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object (&forge, &frame, 0, urid (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urid (std::string ("https://torresonante.com/plugins/velmora:") + parameterId));
    lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    lv2_atom_forge_pop (&forge, &frame);

    const auto* atom = reinterpret_cast<const LV2_Atom*> (buffer);
    // The atom's size leaves out its header, which is added here to copy it whole.
    sendToPlugin (AtomBytes (buffer, buffer + sizeof (LV2_Atom) + atom->size));
}

void PlayingInstance::sendToPlugin (AtomBytes atom)
{
    const std::lock_guard<std::mutex> locked (toPluginLock);
    toPlugin.push_back (std::move (atom));
}

std::vector<AtomBytes> PlayingInstance::takeFromPlugin()
{
    const std::lock_guard<std::mutex> locked (fromPluginLock);
    std::vector<AtomBytes> taken (std::make_move_iterator (fromPlugin.begin()), std::make_move_iterator (fromPlugin.end()));
    fromPlugin.clear();
    return taken;
}

//==============================================================================
PluginWindow::PluginWindow (const World& w, Display* d, PlayingInstance& p) : world (w), display (d), playing (p)
{
    LilvUIs* uis = lilv_plugin_get_uis (world.plugin());
    const LilvUI* found = nullptr;

    // There is no early exit, so the last X11 UI listed is taken. It belongs to the collection,
    // which is freed once the UI has been made.
    LILV_FOREACH (uis, i, uis)
    {
        const LilvUI* candidate = lilv_uis_get (uis, i);
        const LilvNodes* classes = lilv_ui_get_classes (candidate);

        LILV_FOREACH (nodes, c, classes)
        if (std::strcmp (lilv_node_as_uri (lilv_nodes_get (classes, c)), x11Ui) == 0)
            found = candidate;
    }

    if (found == nullptr)
    {
        lilv_uis_free (uis);
        return;
    }

    // The host's window, which the UI embeds itself in.
    parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 20, 20, 640, 360, 0, 0, 0);
    XMapWindow (display, parent);
    // Waits for the server to make the window, so that a UI with an X connection of its own can
    // find it.
    XSync (display, False);

    // The two nulls are the port subscription callbacks; idle passes the output's messages on
    // without them.
    host = suil_host_new (&PluginWindow::write, &PluginWindow::indexOf, nullptr, nullptr);

    const LV2_Feature mapFeature { LV2_URID__map, playing.lilvInstance().uridMapFeature() };
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, playing.lilvInstance().handle() };
    // The window's number itself goes in the pointer, not the address of a variable holding it.
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (static_cast<uintptr_t> (parent)) };
    const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    const LV2_Feature* features[] = { &mapFeature, &instanceAccess, &parentFeature, &idleFeature, &resizeFeature, nullptr };

    const auto bundle = pathOf (lilv_ui_get_bundle_uri (found)), binary = pathOf (lilv_ui_get_binary_uri (found));
    // Container and UI type are the same, so no toolkit wrapper is needed. The controller, this
    // window, comes back as self in write and indexOf. A failed load leaves ui null, and idle then
    // does nothing.
    ui = suil_instance_new (host, this, x11Ui, lilv_node_as_uri (lilv_plugin_get_uri (world.plugin())), lilv_node_as_uri (lilv_ui_get_uri (found)), x11Ui,
                            bundle.c_str(), binary.c_str(), features);
    lilv_uis_free (uis);
}

PluginWindow::~PluginWindow()
{
    // The UI goes first, while its host and the window it is embedded in still exist.
    if (ui != nullptr)
        suil_instance_free (ui);

    if (host != nullptr)
        suil_host_free (host);

    if (parent != 0)
    {
        XDestroyWindow (display, parent);
        XSync (display, False);
    }
}

void PluginWindow::idle()
{
    if (ui == nullptr)
        return;

    for (const auto& atom : playing.takeFromPlugin())
    {
        suil_instance_port_event (ui, atomOutputPort, static_cast<uint32_t> (atom.size()),
                                  playing.lilvInstance().uridMapFeature()->map (playing.lilvInstance().uridMapFeature()->handle, LV2_ATOM__eventTransfer),
                                  atom.data());
        ++events;
    }

    if (const auto* idleInterface = static_cast<const LV2UI_Idle_Interface*> (suil_instance_extension_data (ui, LV2_UI__idleInterface)))
        idleInterface->idle (suil_instance_get_handle (ui));

    // The host drops its own events. XPending also sends requests still buffered, such as a
    // resize.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
    }
}

void PluginWindow::click (int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates: with the parent still at (20, 20), a click at
    // (100, 50) lands on (120, 70).
    XTranslateCoordinates (display, parent, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
}

void PluginWindow::write (SuilController self, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    auto& window = *static_cast<PluginWindow*> (self);
    auto* map = window.playing.lilvInstance().uridMapFeature();

    // Other ports, plain control values and buffers shorter than an atom header are ignored.
    if (port != atomInputPort || protocol != map->map (map->handle, LV2_ATOM__eventTransfer) || size < sizeof (LV2_Atom))
        return;

    const auto* bytes = static_cast<const uint8_t*> (buffer);
    // Copied, because the buffer is the UI's and need not outlast this call.
    window.playing.sendToPlugin (AtomBytes (bytes, bytes + size));
    ++window.writes;
}

uint32_t PluginWindow::indexOf (SuilController self, const char* symbol)
{
    const auto& world = static_cast<PluginWindow*> (self)->world;
    LilvNode* name = lilv_new_string (world.lilvWorld(), symbol);
    const LilvPort* port = name != nullptr ? lilv_plugin_get_port_by_symbol (world.plugin(), name) : nullptr;
    lilv_node_free (name);
    return port != nullptr ? lilv_port_get_index (world.plugin(), port) : LV2UI_INVALID_PORT_INDEX;
}

int PluginWindow::resizeParent (LV2UI_Feature_Handle self, int width, int height)
{
    auto& window = *static_cast<PluginWindow*> (self);
    XResizeWindow (window.display, window.parent, static_cast<unsigned> (width), static_cast<unsigned> (height));
    return 0;
}

// Null when no X server can be reached. Windows made on the connection have to go before
// closeHostDisplay.
Display* openHostDisplay() { return XOpenDisplay (nullptr); }

void closeHostDisplay (Display* display)
{
    if (display != nullptr)
        XCloseDisplay (display);
}

long residentKilobytes()
{
    long pages = 0, resident = 0;

    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (statm);
    }

    // statm counts pages: 5000 resident pages of 4096 bytes are 20000 KB. An unreadable file gives
    // 0.
    return resident * sysconf (_SC_PAGESIZE) / 1024;
}

} // namespace velmora::lv2_host
