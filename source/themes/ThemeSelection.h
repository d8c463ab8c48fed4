#pragma once

#include "LivePalette.h"

namespace velmora
{

/** Reads the stored theme choice ("theme" and "temaPropio") and applies it: a family or custom
    theme when the selection loads, otherwise the base theme. Runs on the first read of any theme
    state, and again when the theme editor cancels. */
void loadThemeAtStart();

/** Makes a base theme current and stores the choice (clearing "temaPropio"). */
void selectBaseTheme (BaseTheme theme);

/** Makes family theme i (clamped to 0..5) current and stores the choice. */
void selectFamilyTheme (int index);

/** Makes the theme of a file current and stores the choice; false, changing nothing, when the file
    cannot be read as a theme. */
bool selectCustomTheme (const juce::File& file);

/** Stores "temaPropio" without the inter-process lock, as the theme choices do. */
void storeThemeSelection (const juce::String& selection);

} // namespace velmora
