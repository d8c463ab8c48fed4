#pragma once

#include "ui/FaceLayers.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace velmora
{

class VelmoraAudioProcessor;

/** The LV2 inline-display extension, as hosts that draw a plug-in's picture inside their mixer
    strips speak it, declared here from its published layout. */
namespace inline_display
{
    inline constexpr const char* interfaceUri = "http://harrisonconsoles.com/lv2/inlinedisplay#interface";
    inline constexpr const char* queueDrawUri = "http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw";

    /** A picture in cairo's ARGB32: premultiplied 32-bit pixels in native byte order (B, G, R, A in
        memory on this platform), rows `stride` bytes apart. */
    struct ImageSurface
    {
        unsigned char* data;
        int width;
        int height;
        int stride;
    };

    /** What the plug-in answers when asked for interfaceUri. */
    struct Interface
    {
        ImageSurface* (*render) (void* instance, std::uint32_t width, std::uint32_t maxHeight);
    };

    /** What the host offers under queueDrawUri: asks it to call render again soon. */
    struct QueueDraw
    {
        void* handle;
        void (*queueDraw) (void* handle);
    };
}

/** The compact meter of one instance, drawn for a host's inline display on the host's own thread:
    it reads the processor's lock-free snapshot through the embedded reader slot, like the meter in
    REAPER's panels, and asks the host to draw again from the audio thread when the readings move. */
class InlineDisplay
{
public:
    /** `queueDraw` may be nullptr (a host that draws on its own schedule); it must outlive this. */
    InlineDisplay (VelmoraAudioProcessor& processor, const inline_display::QueueDraw* queueDraw);
    ~InlineDisplay();

    /** Draws the meter for a width and the most height the host allows, and returns the picture,
        valid until the next call or destruction. Never nullptr: a host hides the display for good
        when it gets none. */
    inline_display::ImageSurface* render (std::uint32_t width, std::uint32_t maxHeight);

    /** The picture's size: the width asked (1 to 2048 px) by two thirds of it, no taller than
        allowed (and at least 1 px each way). */
    static juce::Point<int> sizeFor (std::uint32_t width, std::uint32_t maxHeight) noexcept;

    /** Seconds, for the holds and falls; replaceable by tests. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };

private:
    VelmoraAudioProcessor& processor;
    juce::Image picture;
    FaceLayers layers; // the face's static part, kept between renders
    inline_display::ImageSurface surface {};

    JUCE_DECLARE_NON_COPYABLE (InlineDisplay)
};

} // namespace velmora
