#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** The theme menu's item identifiers. */
namespace ThemeMenuItems
{
    inline constexpr int blackGlass = 200;
    inline constexpr int brushedAluminium = 201;
    inline constexpr int firstFamily = 250; // 250 + family index
    inline constexpr int firstFile = 300; // 300 + index in the file list
    inline constexpr int newTheme = 400;
    inline constexpr int openFolder = 401;
    inline constexpr int mostFiles = 100;
}

/** The theme files the menu offers: the first 100 of the themes folder, in natural order. */
juce::Array<juce::File> themeFilesForMenu();

/** The theme menu as it stands now: the two base themes, the family themes, the given theme files
    (when there are any) and the editor and folder items, in the interface language, with the theme
    in force ticked. Built anew each time it is shown. */
juce::PopupMenu buildThemeMenu (const juce::Array<juce::File>& themeFiles);

/** What the panel that showed the menu does after a choice. */
enum class ThemeMenuFollowUp
{
    nothing,
    refreshTheme,
    openThemeEditor
};

/** Carries out a menu result: selects a base, family or custom theme (from the file list the menu
    was built with) or opens the themes folder. Dismissing (0) and unknown results do nothing. */
ThemeMenuFollowUp handleThemeMenuResult (int result, const juce::Array<juce::File>& themeFiles);

} // namespace velmora
