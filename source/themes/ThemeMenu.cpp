/*
 * Builds the theme popup and carries out the identifier it returns. A file item's identifier is
 * only a position in the list, so the array from themeFilesForMenu must go unchanged to both
 * buildThemeMenu and handleThemeMenuResult. The ticks come from the choice in force when the menu
 * is built, and a pick goes on to the selection functions. The returned follow-up tells the panel
 * what is left for it to do.
 */
#include "ThemeMenu.h"
#include "FamilyThemes.h"
#include "ThemeFiles.h"
#include "CurrentTheme.h"
#include "ThemesFolder.h"
#include "prefs/LanguageChoice.h"

namespace velmora
{

namespace
{

    /** The name a theme file goes by: its file name without the extension. */
    juce::String menuName (const juce::File& file)
    {
        // Only the last dot counts, so "night.v2.tstema" is shown as "night.v2".
        const auto name = file.getFileName();
        const int dot = name.lastIndexOfChar ('.');
        return dot >= 0 ? name.substring (0, dot) : name;
    }
}

juce::Array<juce::File> themeFilesForMenu()
{
    auto files = listThemeFiles();
    // The range is clipped to the array, so a shorter list stays whole. The cap keeps file
    // identifiers within 300 to 399, clear of newTheme at 400.
    files.removeRange (ThemeMenuItems::mostFiles, files.size());
    return files;
}

juce::PopupMenu buildThemeMenu (const juce::Array<juce::File>& themeFiles)
{
    const bool english = isEnglish();
    const auto choice = themeChoice();
    const auto& selection = choice.selection;
    // An empty selection means a base theme is in force; otherwise choice.base must not be ticked,
    // whatever it holds.
    const bool baseInForce = selection.isEmpty();

    juce::PopupMenu menu;
    menu.addItem (ThemeMenuItems::blackGlass, baseThemeName (BaseTheme::blackGlass, english), true, baseInForce && choice.base == BaseTheme::blackGlass);
    menu.addItem (ThemeMenuItems::brushedAluminium, baseThemeName (BaseTheme::brushedAluminium, english), true,
                  baseInForce && choice.base == BaseTheme::brushedAluminium);

    menu.addSeparator();
    menu.addSectionHeader (inLanguage ("Temas de la familia", "Family themes"));

    // A family theme is recognised by prefix plus key, the text its selection holds, and not by
    // its translated name.
    for (int i = 0; i < familyThemeCount; ++i)
        menu.addItem (ThemeMenuItems::firstFamily + i, familyTheme (i, english).name, true, selection == juce::String (familyPrefix) + familyKey (i));

    if (! themeFiles.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader (inLanguage ("Mis temas", "My themes"));

        // The tick compares the whole file name, extension included, while the label drops the
        // extension.
        for (int i = 0; i < themeFiles.size(); ++i)
            menu.addItem (ThemeMenuItems::firstFile + i, menuName (themeFiles[i]), true, ! baseInForce && selection == themeFiles[i].getFileName());
    }

    menu.addSeparator();
    menu.addItem (ThemeMenuItems::newTheme, inLanguage ("Crear tema con estos colores...", "New theme from these colours..."));
    menu.addItem (ThemeMenuItems::openFolder, inLanguage ("Abrir la carpeta de temas", "Open the themes folder"));
    return menu;
}

ThemeMenuFollowUp handleThemeMenuResult (int result, const juce::Array<juce::File>& themeFiles)
{
    using namespace ThemeMenuItems;

    if (result == blackGlass || result == brushedAluminium)
    {
        selectBaseTheme (result == blackGlass ? BaseTheme::blackGlass : BaseTheme::brushedAluminium);
        return ThemeMenuFollowUp::refreshTheme;
    }

    if (result >= firstFamily && result < firstFamily + familyThemeCount)
    {
        selectFamilyTheme (result - firstFamily);
        return ThemeMenuFollowUp::refreshTheme;
    }

    // The bound is the size of the list passed in: with 3 files, 300 to 302 are accepted and 303
    // falls through to nothing.
    if (result >= firstFile && result < firstFile + themeFiles.size())
    {
        // An unreadable file leaves the theme as it was; the panel refreshes either way.
        selectCustomTheme (themeFiles[result - firstFile]);
        return ThemeMenuFollowUp::refreshTheme;
    }

    if (result == newTheme)
        return ThemeMenuFollowUp::openThemeEditor;

    if (result == openFolder)
        openThemesFolder();

    return ThemeMenuFollowUp::nothing;
}

} // namespace velmora
