#include "LangTooltipWindow.h"
#include "Language.h"
#include "Tips.h"

namespace velmora
{

LangTooltipWindow::LangTooltipWindow (juce::Component* parent, int delayMilliseconds)
    : juce::TooltipWindow (parent, delayMilliseconds)
{
}

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    if (! tipsOn() && component.getComponentID() != tipsButtonId)
        return {};

    return pickLanguage (juce::TooltipWindow::getTipFor (component));
}

} // namespace velmora
