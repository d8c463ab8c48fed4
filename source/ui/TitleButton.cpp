/*
 * Picks the wash's strength from the button's state, with pressed winning over hovered, and paints
 * nothing at rest; the accessibility handler comes from the shared helper, given the action role.
 */
#include "TitleButton.h"
#include "AccessibleControls.h"

namespace velmora
{

TitleButton::TitleButton() : juce::Button ("title") { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

void TitleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float alpha = down ? 0.08f : (highlighted ? 0.04f : 0.0f);

    if (alpha <= 0.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}

std::unique_ptr<juce::AccessibilityHandler> TitleButton::createAccessibilityHandler() { return createButtonHandler (*this, ControlRole::action); }

} // namespace velmora
