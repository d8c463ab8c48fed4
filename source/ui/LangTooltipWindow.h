#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** Shows the part of each bilingual tooltip that matches the interface language, and nothing while
    tooltips are off (except the tips button's own, so the user can learn how to switch them on). */
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr const char* tipsButtonId = "velmora.tips";

    LangTooltipWindow (juce::Component* parent, int delayMilliseconds);

    juce::String getTipFor (juce::Component&) override;

    /** The rule on its own: what to show for a component whose framework tip is `tip`. */
    static juce::String chooseTip (const juce::Component&, const juce::String& tip);
};

} // namespace velmora
