#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** Places the bottom strip's controls from left to right along a strip 612 units wide starting at
    x = 14: each item takes the next slot of its width (or what is left). */
class StripLayout
{
public:
    /** A button 1 unit in from its slot's left edge, at y 316, slot width - 2 wide and 28 high. */
    void button (juce::Component& button, int width);

    /** A slider filling its slot at y 310, 40 high. */
    void slider (juce::Component& slider, int width);

    /** A slot for text (a label or the caption) at y 310, 40 high. */
    juce::Rectangle<int> label (int width);

    /** Empty space. */
    void gap (int width);

private:
    int x = 14;
    int remaining = 612;

    juce::Rectangle<int> take (int width);
};

} // namespace velmora
