#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora
{

/** Makes `image` a cleared ARGB software image of the given size, keeping its pixels (and their
    place in memory) when it already has that size. A software image, never the framework's native
    one: that can live on the graphics card (Direct2D on Windows), and reading it back after every
    paint would cost far more than the drawing. */
void prepareSoftwareImage (juce::Image& image, int width, int height);

} // namespace velmora
