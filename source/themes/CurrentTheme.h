#pragma once

#include "LivePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** A theme choice as the settings file keeps it: a base theme ("theme") and, over it, a family or
    custom theme ("temaPropio": "familia:<key>", a theme file's name, or empty for the base theme). */
struct ThemeChoice
{
    BaseTheme base = BaseTheme::blackGlass;
    juce::String selection;
};

//==============================================================================
// The module's theme: the choice in force and its colours, one of each per loaded module, changed
// on the message thread (the live colours are also read by hosts' compact meters on their own
// threads). The first read of any of it loads the stored choice from the settings file.

/** One slot of the live palette. */
juce::Colour liveColour (Slot slot);

/** All twelve slots. */
LivePalette livePalette();

/** Whether the live palette is a light one. */
bool isLightTheme();

/** The choice in force: the stored one, but with an empty selection where the stored selection
    could not be loaded (its base theme is in force then). */
ThemeChoice themeChoice();

/** The selection in force: "familia:" and a family theme's key, a theme file's name, or empty
    when a base theme is in force. */
juce::String themeSelection();

/** The live palette as a theme of eight roles, named after the selection. */
ThemePalette currentAsThemePalette();

/** Sets the framework colours of a look and feel from the live palette. */
void applyPaletteToLookAndFeel (juce::LookAndFeel& lookAndFeel);

/** The emblem drawing in the live palette's colours; nullptr if it cannot be built. */
std::unique_ptr<juce::Drawable> themedEmblem();

/** Moves on with every change of the choice in force (windows compare it with the count they saw). */
int themeChangeCount() noexcept;

//==============================================================================
// The ways to change it. Every choice goes through one step: held, stored as the choice says,
// its colours made live, the change counted.

/** Makes the stored choice current again: at the first read, and when the theme editor cancels.
    A stored selection that cannot be loaded stays stored (the file may come back). */
void loadThemeAtStart();

/** Makes a base theme current and stores it, clearing the stored selection. */
void selectBaseTheme (BaseTheme theme);

/** Makes family theme i (clamped to 0..5) current over the base theme in force, and stores it. */
void selectFamilyTheme (int index);

/** Makes the theme of a file current over the base theme in force, and stores it; false, changing
    nothing, when the file cannot be read as a theme. */
bool selectCustomTheme (const juce::File& file);

/** Makes a choice current in this process only, storing nothing (pictures, benchmarks). */
void useThemeForThisProcess (ThemeChoice choice);

/** The live colours from a theme's eight roles, and nothing else: the choice and the change count
    stay as they are. The theme editor's preview, and the last step of a change to a theme. */
void applyThemePalette (const ThemePalette& theme);

/** The live colours of a base theme, and nothing else. */
void applyBaseTheme (BaseTheme theme);

/** Back to the state at module load, for tests: Black glass, nothing loaded yet. */
void forgetThemeState();

} // namespace velmora
