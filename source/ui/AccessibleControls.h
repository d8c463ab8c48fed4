#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace velmora
{

/** What a control does, as a screen reader announces it. */
enum class ControlRole
{
    action, // a button that does something when pressed
    toggle, // a button that is on or off
    choice // one button of a row that sets one choice (a radio button)
};

/** Sets a component's accessible title and tells a listening screen reader when it changed. */
void retitle (juce::Component& component, const juce::String& title);

/** The accessibility handler of any of the panel's buttons: its title (the caption when none was
    set), its tooltip in the language in force as help, its role and, for a toggle or a choice,
    whether it is on. Pressing it clicks it, as a mouse or the keyboard would. */
std::unique_ptr<juce::AccessibilityHandler> createButtonHandler (juce::Button& button, ControlRole role);

/** A text button that a screen reader meets with its role and its help in the language in force. */
class PanelButton : public juce::TextButton
{
public:
    explicit PanelButton (const juce::String& caption = {}, ControlRole role = ControlRole::action);

    ControlRole role() const noexcept { return controlRole; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    ControlRole controlRole;
};

/** A rotary knob reached with Tab and turned with the arrow keys; a screen reader meets it as a
    slider with its value in words (textFromValueFunction) and its help in the language in force. */
class PanelDial : public juce::Slider
{
public:
    PanelDial();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

/** A row of buttons that sets one choice, as a named group around them. It paints nothing and takes
    no mouse click of its own: clicks between its buttons reach what is under it. */
class ButtonRow : public juce::Component
{
public:
    ButtonRow();

    /** Its buttons were just placed in its parent's coordinates: the row takes their union as its
        bounds and holds them where they are. */
    void wrapAround (const std::vector<std::unique_ptr<PanelButton>>& buttons);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace velmora
