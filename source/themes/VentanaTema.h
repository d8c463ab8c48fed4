#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace roz
{

/** Where the theme window goes: right of the plug-in window with their bottom edges aligned, else
    left of it, else over its bottom-right corner 10 px in; then kept inside the display's user
    area. All in screen coordinates. */
juce::Rectangle<int> placeThemeWindow (juce::Rectangle<int> pluginWindow, juce::Point<int> size, juce::Rectangle<int> userArea);

/** The small window that holds the theme editor, always on top of the host. It shows an editor it
    does not own, takes its background from the editor's card, and hands its close button to the
    close callback (which destroys the window). */
class VentanaTema : public juce::DocumentWindow, private juce::Timer
{
public:
    /** Shows `editor` for the plug-in window that holds `panel`. */
    VentanaTema (juce::Component& editor, juce::Component& panel, std::function<void()> onClose);
    ~VentanaTema() override;

    void closeButtonPressed() override;

private:
    juce::Component& editor;
    std::function<void()> closeCallback;

    void timerCallback() override;
    void sampleBackground();
};

} // namespace roz
