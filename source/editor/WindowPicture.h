#pragma once

#include "PanelSource.h"

#include <juce_graphics/juce_graphics.h>

namespace velmora
{

/** The plug-in window as a picture, drawn as the window draws itself but with neither a window nor a
    processor: the panel over a source, scaled to `width` x `height` pixels, after `ticks` refresh
    ticks 16 ms apart on a simulated clock (so the first takes the peaks the source's snapshot holds
    for the panel). */
juce::Image drawWindowPicture (PanelSource& source, int width, int height, int ticks);

} // namespace velmora
