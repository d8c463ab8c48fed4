#include "LangTooltipWindow.h"
#include "Language.h"
#include "prefs/TipsChoice.h"

namespace velmora
{

LangTooltipWindow::LangTooltipWindow (juce::Component* parent, int delayMilliseconds) : juce::TooltipWindow (parent, delayMilliseconds) {}

juce::String LangTooltipWindow::getTipFor (juce::Component& component) { return chooseTip (component, juce::TooltipWindow::getTipFor (component)); }

juce::String LangTooltipWindow::chooseTip (const juce::Component& component, const juce::String& tip)
{
    // The tips button keeps its tip, so the user can always learn how to switch tips back on.
    if (! tipsOn() && component.getComponentID() != tipsButtonId)
        return {};

    return pickLanguage (tip);
}

} // namespace velmora
