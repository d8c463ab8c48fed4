/*
 * Turns the selector's own change broadcasts into calls of one function, from the end of
 * construction until the destructor takes the listener off again.
 */
#include "LivePicker.h"

namespace velmora
{

LivePicker::LivePicker (std::function<void (juce::Colour)> onColour)
    : juce::ColourSelector (showColourAtTop | editableColour | showSliders | showColourspace), callback (std::move (onColour))
{
    setSize (width, height);
    addChangeListener (this);
}

LivePicker::~LivePicker() { removeChangeListener (this); }

void LivePicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (callback)
        callback (getCurrentColour());
}

} // namespace velmora
