#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace velmora
{

/** The colour picker of the theme editor: the colour with its editable value at the top, the
    sliders and the colour space, no alpha. It listens to itself and hands every new colour on. */
class LivePicker : public juce::ColourSelector, private juce::ChangeListener
{
public:
    static constexpr int width = 260, height = 300;

    explicit LivePicker (std::function<void (juce::Colour)> onColour);
    ~LivePicker() override;

private:
    std::function<void (juce::Colour)> callback;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};

} // namespace velmora
