#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** The invisible button over the emblem and the product name: a faint white wash under the mouse,
    a stronger one while pressed. The panel paints the emblem and the title beneath it. */
class TitleButton : public juce::Button
{
public:
    TitleButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

} // namespace velmora
