// The LV2 binary's entry point. The framework's LV2 wrapper is built with its lv2_descriptor renamed
// (see source/CMakeLists.txt); this file exports the real one: the framework's descriptor with
// instantiate, cleanup and extension_data wrapped, so that hosts which draw a plug-in's picture in
// their mixer strips get the inline-display interface, and everything else reaches the framework
// unchanged. It is compiled into the LV2 binary itself: from the shared code's static library the
// linker would never pull it in.

#undef lv2_descriptor

#include "Lv2InlineDisplay.h"
#include "processor/VelmoraAudioProcessor.h"

#include <lv2/core/lv2.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

extern "C" const LV2_Descriptor* velmoraFrameworkLv2Descriptor (uint32_t index);

namespace
{
using velmora::InlineDisplay;

const LV2_Descriptor& framework() { return *velmoraFrameworkLv2Descriptor (0); }

/** The inline displays of the live instances, by the framework's handle. The lock keeps an instance
    from being cleaned up while its picture is drawn. */
struct Displays
{
    std::mutex lock;
    std::map<LV2_Handle, std::unique_ptr<InlineDisplay>> byHandle;
};

Displays& displays()
{
    static Displays d;
    return d;
}

const velmora::inline_display::QueueDraw* findQueueDraw (const LV2_Feature* const* features)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if ((*f)->URI != nullptr && std::strcmp ((*f)->URI, velmora::inline_display::queueDrawUri) == 0)
            return static_cast<const velmora::inline_display::QueueDraw*> ((*f)->data);

    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    // The framework makes the processor inside its instantiate, on this thread.
    velmora::VelmoraAudioProcessor::takeLastCreatedOnThisThread();
    const auto handle = framework().instantiate (&framework(), sampleRate, bundlePath, features);
    auto* processor = velmora::VelmoraAudioProcessor::takeLastCreatedOnThisThread();

    if (handle != nullptr && processor != nullptr)
    {
        auto display = std::make_unique<InlineDisplay> (*processor, findQueueDraw (features));
        const std::lock_guard<std::mutex> locked (displays().lock);
        displays().byHandle[handle] = std::move (display);
    }

    return handle;
}

void cleanup (LV2_Handle handle)
{
    {
        const std::lock_guard<std::mutex> locked (displays().lock);
        displays().byHandle.erase (handle);
    }

    framework().cleanup (handle);
}

velmora::inline_display::ImageSurface* render (void* handle, uint32_t width, uint32_t maxHeight)
{
    const std::lock_guard<std::mutex> locked (displays().lock);
    const auto found = displays().byHandle.find (handle);
    return found != displays().byHandle.end() ? found->second->render (width, maxHeight) : nullptr;
}

const void* extensionData (const char* uri)
{
    static const velmora::inline_display::Interface inlineDisplay { &render };

    if (uri != nullptr && std::strcmp (uri, velmora::inline_display::interfaceUri) == 0)
        return &inlineDisplay;

    return framework().extension_data (uri);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor {
        framework().URI, &instantiate, framework().connect_port, framework().activate, framework().run, framework().deactivate, &cleanup, &extensionData
    };
    return &descriptor;
}
