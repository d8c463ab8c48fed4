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

    /** A button that opens the about panel, with its tooltip in the language in force as help. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace velmora
