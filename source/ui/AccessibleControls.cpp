/*
 * Connects the panel's buttons, knobs and button rows to screen readers. JUCE asks each component
 * for its handler through createAccessibilityHandler, and the button and knob handlers keep a
 * reference to their component, reading title, state, value and help from it at each query, so a
 * change shows without building a new handler. Requests travel the other way through triggerClick
 * and setValue, so the same listeners run as for the mouse or keyboard.
 */
#include "AccessibleControls.h"
#include "Language.h"

namespace velmora
{

void retitle (juce::Component& component, const juce::String& title)
{
    // An unchanged title sends no event, so callers may repeat the call freely without making the
    // reader speak again.
    if (component.getTitle() == title)
        return;

    component.setTitle (title);

    // The handler is null while the component isn't in a window; the title is stored by then and
    // is found when a handler is made later.
    if (auto* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

namespace
{
    juce::AccessibilityRole accessibilityRoleOf (ControlRole role)
    {
        switch (role)
        {
            case ControlRole::toggle: return juce::AccessibilityRole::toggleButton;
            case ControlRole::choice: return juce::AccessibilityRole::radioButton;
            case ControlRole::action:
            default: return juce::AccessibilityRole::button;
        }
    }

    class ButtonHandler : public juce::AccessibilityHandler
    {
    public:
        // The base class is built before the members, so the actions capture the button passed in
        // and not the member reference.
        ButtonHandler (juce::Button& b, ControlRole r) : juce::AccessibilityHandler (b, accessibilityRoleOf (r), actionsFor (b, r)), button (b), role (r) {}

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState();

            if (role == ControlRole::action)
                return state;

            // Checkable is set even when the button is off: that is how a reader tells a toggle
            // that is off from a button that has no state.
            state = state.withCheckable();
            return button.getToggleState() ? state.withChecked() : state;
        }

        juce::String getTitle() const override
        {
            const auto title = juce::AccessibilityHandler::getTitle();
            return title.isNotEmpty() ? title : button.getButtonText();
        }

        juce::String getHelp() const override { return pickLanguage (button.getTooltip()); }

    private:
        juce::Button& button;
        ControlRole role;

        // A press is a click (triggerClick runs it on the message loop, as the framework's own
        // buttons do); toggling a toggle is the same click, since its click is what toggles it.
        static juce::AccessibilityActions actionsFor (juce::Button& b, ControlRole r)
        {
            auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); });

            if (r == ControlRole::toggle)
                actions.addAction (juce::AccessibilityActionType::toggle, [&b] { b.triggerClick(); });

            return actions;
        }
    };

    /** The knob's value: a screen reader reads it in words and may set it, in the knob's steps. */
    class DialValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit DialValue (juce::Slider& s) : dial (s) {}

        bool isReadOnly() const override { return ! dial.isEnabled(); }
        double getCurrentValue() const override { return dial.getValue(); }

        // Refuses the change while the knob is disabled. The slider snaps what it accepts to its
        // range and interval, so 3.3 on a 0..10 knob with steps of 0.5 becomes 3.5, and the
        // synchronous notification lets listeners act before this returns.
        void setValue (double newValue) override
        {
            if (! isReadOnly())
                dial.setValue (newValue, juce::sendNotificationSync);
        }

        juce::String getCurrentValueAsString() const override { return dial.getTextFromValue (dial.getValue()); }
        // Reads the text with the slider's own conversion and goes through setValue, so the
        // disabled check holds here too.
        void setValueAsString (const juce::String& text) override { setValue (dial.getValueFromText (text)); }

        AccessibleValueRange getRange() const override { return { { dial.getMinimum(), dial.getMaximum() }, dial.getInterval() }; }

    private:
        juce::Slider& dial;
    };

    class DialHandler : public juce::AccessibilityHandler
    {
    public:
        // The handler owns the DialValue, and both refer to the slider, which must outlive them.
        explicit DialHandler (juce::Slider& s)
            : juce::AccessibilityHandler (s, juce::AccessibilityRole::slider, {}, { std::make_unique<DialValue> (s) }), dial (s)
        {
        }

        juce::String getHelp() const override { return pickLanguage (dial.getTooltip()); }

    private:
        juce::Slider& dial;
    };
}

std::unique_ptr<juce::AccessibilityHandler> createButtonHandler (juce::Button& button, ControlRole role)
{
    return std::make_unique<ButtonHandler> (button, role);
}

PanelButton::PanelButton (const juce::String& caption, ControlRole role) : juce::TextButton (caption), controlRole (role) {}

std::unique_ptr<juce::AccessibilityHandler> PanelButton::createAccessibilityHandler() { return createButtonHandler (*this, controlRole); }

PanelDial::PanelDial()
{
    setWantsKeyboardFocus (true); // reached with Tab, turned with the arrow keys
}

std::unique_ptr<juce::AccessibilityHandler> PanelDial::createAccessibilityHandler() { return std::make_unique<DialHandler> (*this); }

ButtonRow::ButtonRow()
{
    setInterceptsMouseClicks (false, true);
    setFocusContainerType (FocusContainerType::focusContainer); // its buttons are its children for a screen reader
}

// Buttons at (10, 20) and (54, 20), each 40 x 16, give the row the bounds (10, 20, 84, 16) and
// move to (0, 0) and (44, 0) within it. The shift makes their bounds relative to the row, so they
// must be its children, and they must be placed in the parent's coordinates again before each
// further call. An empty list leaves the row with empty bounds.
void ButtonRow::wrapAround (const std::vector<std::unique_ptr<PanelButton>>& buttons)
{
    juce::Rectangle<int> area;

    for (const auto& b : buttons)
        area = area.isEmpty() ? b->getBounds() : area.getUnion (b->getBounds());

    setBounds (area);

    for (const auto& b : buttons)
        b->setBounds (b->getBounds() - area.getPosition());
}

std::unique_ptr<juce::AccessibilityHandler> ButtonRow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

} // namespace velmora
