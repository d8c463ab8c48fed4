#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** The program's drawing of the framework's widgets: flat plates for text buttons (lit = the text
    colour), a rotary knob with a track and a value arc, and tooltips beside the pointer. Colours come
    from the live palette at draw time, so a theme change shows on the next repaint. */
class VelmoraLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelmoraLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** Every menu window, the theme menu's and its submenus', once it is on the desktop. */
    void preparePopupMenuWindow (juce::Component& menuWindow) override;

    /** The colour a text button's plate is filled with in a given state. */
    static juce::Colour buttonPlateColour (const juce::Button& button, bool highlighted, bool down);

    /** The colour of a text button's text in a given state. */
    static juce::Colour buttonTextColour (const juce::TextButton& button);
};

} // namespace velmora
