#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** The about panel's result when the user asks for the themes. */
inline constexpr int aboutPanelThemes = 5;

/** The about panel's message, in the interface language: "Velmora <version>  ·  Torresonante",
    an empty line, then what the plug-in does. */
juce::String aboutMessage();

/** The about panel, built in the interface language: a small message window over `associated`,
    drawn with its look and feel, with the buttons "Themes" (result 5) and "Close" (result 0, and
    Escape). Not yet shown: the caller owns it and enters its modal state. */
std::unique_ptr<juce::AlertWindow> createAboutPanel (juce::Component& associated, juce::LookAndFeel& lookAndFeel);

} // namespace velmora
