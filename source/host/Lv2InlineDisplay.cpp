#include "Lv2InlineDisplay.h"

#include "EmbeddedMeter.h"
#include "processor/VelmoraAudioProcessor.h"
#include "ui/SoftwareImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

namespace
{
    constexpr int widestPicture = 2048;

    void askHostToDraw (void* context)
    {
        const auto* feature = static_cast<const inline_display::QueueDraw*> (context);
        feature->queueDraw (feature->handle);
    }
}

InlineDisplay::InlineDisplay (VelmoraAudioProcessor& p, const inline_display::QueueDraw* queueDraw) : processor (p)
{
    // The picture's text asks the framework's default look and feel for its typeface once any window
    // has made a look and feel, and the framework makes that default, and the desktop that holds it,
    // on first use from whichever thread gets there first. Made here, on the thread that instantiates
    // and before anything is drawn: a host's worker drawing while the first window was being opened
    // would make a second desktop, and windows added to one and removed from the other would leave
    // that one pointing at deleted windows, which its timers then reach.
    juce::LookAndFeel::getDefaultLookAndFeel();

    if (queueDraw != nullptr && queueDraw->queueDraw != nullptr)
        processor.displayWake.connect (&askHostToDraw, const_cast<inline_display::QueueDraw*> (queueDraw));
}

// Disconnects the callback so that displayWake does not keep the host's pointer after this object
// is gone.
InlineDisplay::~InlineDisplay() { processor.displayWake.connect (nullptr, nullptr); }

juce::Point<int> InlineDisplay::sizeFor (std::uint32_t width, std::uint32_t maxHeight) noexcept
{
    const int w = static_cast<int> (juce::jlimit<std::uint32_t> (1, widestPicture, width));
    const int tallest = static_cast<int> (juce::jlimit<std::uint32_t> (1, widestPicture, maxHeight));
    // Adding 1 before the division rounds two thirds to the nearest pixel: 100 gives 67.
    return { w, juce::jlimit (1, tallest, (2 * w + 1) / 3) };
}

inline_display::ImageSurface* InlineDisplay::render (std::uint32_t width, std::uint32_t maxHeight)
{
    const auto size = sizeFor (width, maxHeight);

    // A software image keeps its pixels in one place for as long as it lives.
    prepareSoftwareImage (picture, size.x, size.y);

    paintEmbeddedMeter (processor, picture, 1.0f, clock(), &layers);

    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    // The surface points into the picture's own pixels; nothing is copied.
    surface = { pixels.data, size.x, size.y, pixels.lineStride };
    return &surface;
}

} // namespace velmora
