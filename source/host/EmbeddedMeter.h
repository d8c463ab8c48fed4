#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora
{

class VelmoraAudioProcessor;
class FaceLayers;

/** The compact meter a host draws inside its own track panels: a small face of the current mode
    with the louder channel's needle (or the mid needle), its ghost, and a strip of the level or
    loudness and the held true peak. It reads the processor's snapshot through reader slot 1 and
    keeps its holds in the processor's embedded display state, so it never disturbs the plug-in
    window's own; `now` is the time in seconds. It covers the whole of `picture`, a software image,
    at `scale` pixels to a unit. With `layers`, the face's static part is kept there between paints. */
void paintEmbeddedMeter (VelmoraAudioProcessor& processor, juce::Image& picture, float scale, double now, FaceLayers* layers = nullptr);

/** The strip under the compact face: each item a label and a value in its colour, fitted to a width. */
struct EmbeddedStripItem
{
    juce::String label, value;
    juce::Colour colour;
};

/** How the strip fits its width (labels first, then the value font down to 9 px, then the middle
    item, then all but the first item): the items kept, whether labels show, the value font height. */
struct EmbeddedStripFit
{
    std::vector<EmbeddedStripItem> items;
    bool labels = true;
    float valueHeight = 9.0f;
};

EmbeddedStripFit fitEmbeddedStrip (std::vector<EmbeddedStripItem> items, float stripHeight, float availableWidth);

} // namespace velmora
