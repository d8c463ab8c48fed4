/*
 * Hands out slots from left to right: x grows by what remaining loses, so the order of calls is
 * the order on screen.
 */
#include "StripLayout.h"

namespace velmora
{

juce::Rectangle<int> StripLayout::take (int width)
{
    // With 50 units left, a request for 80 gets 50 and later ones get zero width.
    const int w = juce::jlimit (0, remaining, width);
    const juce::Rectangle<int> slot (x, 310, w, 40);
    x += w;
    remaining -= w;
    return slot;
}

void StripLayout::button (juce::Component& component, int width)
{
    const auto slot = take (width);
    component.setBounds (slot.getX() + 1, 316, juce::jmax (slot.getWidth() - 2, 0), 28);
    component.setVisible (true);
}

void StripLayout::slider (juce::Component& component, int width)
{
    component.setBounds (take (width));
    component.setVisible (true);
}

juce::Rectangle<int> StripLayout::label (int width) { return take (width); }

void StripLayout::gap (int width) { take (width); }

} // namespace velmora
