#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora
{

/** Makes `image` an ARGB software image of the given size. A new one is cleared; one that already
    has that size is kept as it is, pixels and their place in memory, for a painter that covers it
    anew. A software image, never the framework's native one: that can live on the graphics card
    (Direct2D on Windows), and reading it back after every paint would cost far more than the
    drawing. */
void prepareSoftwareImage (juce::Image& image, int width, int height);

} // namespace velmora
