/*
 * Moves the theme choice between the preferences, the values in memory and the colours in force.
 * The choice has two parts, a base flag and a selection text; an empty text means the base theme
 * counts. Each select function updates and stores the choice, applies the colours and gives notice
 * last, so that a reaction to the notice finds the new state.
 */
#include "ThemeSelection.h"
#include "FamilyThemes.h"
#include "ThemeFiles.h"
#include "../prefs/Preferences.h"
#include "../prefs/LanguageChoice.h"

namespace velmora
{

namespace
{
    constexpr const char* baseKey = "theme";
    constexpr const char* selectionKey = "temaPropio";

    int storedBaseTheme() { return openPreferences()->getBoolValue (baseKey, false) ? 1 : 0; }

    // A negative flag means not read yet. Choosing another theme leaves the stored base alone, so
    // memory takes it from there.
    void readBaseFlagIfUnread()
    {
        if (baseThemeFlag() < 0)
            setBaseThemeFlag (storedBaseTheme());
    }
}

void loadThemeAtStart()
{
    juce::String stored;
    {
        const auto preferences = openPreferences();
        setBaseThemeFlag (preferences->getBoolValue (baseKey, false) ? 1 : 0);
        stored = preferences->getValue (selectionKey, {});
    }

    setThemeSelection ({});

    if (const auto theme = loadThemeBySelection (stored, isEnglish()))
    {
        setThemeSelection (stored);
        applyThemePalette (*theme);
    }
    else
    {
        // The stored selection stays in the preferences: the file may come back.
        applyBaseTheme (baseThemeFlag() == 1 ? BaseTheme::brushedAluminium : BaseTheme::blackGlass);
    }

    noteThemeChanged();
}

void storeThemeSelection (const juce::String& selection) { writePreference (selectionKey, selection); }

void selectBaseTheme (BaseTheme theme)
{
    const int flag = theme == BaseTheme::brushedAluminium ? 1 : 0;
    setBaseThemeFlag (flag);
    setThemeSelection ({});
    writePreference (baseKey, flag);
    // Without this the old selection would win over the base theme at the next start.
    storeThemeSelection ({});
    applyBaseTheme (theme);
    noteThemeChanged();
}

void selectFamilyTheme (int index)
{
    const int family = juce::jlimit (0, familyThemeCount - 1, index);
    readBaseFlagIfUnread();
    const auto selection = juce::String (familyPrefix) + familyKey (family);
    setThemeSelection (selection);
    storeThemeSelection (selection);
    applyThemePalette (familyTheme (family, isEnglish()));
    noteThemeChanged();
}

bool selectCustomTheme (const juce::File& file)
{
    // Read before anything changes, so a failure leaves both memory and preferences as they were.
    const auto theme = readThemeFile (file);

    if (! theme)
        return false;

    readBaseFlagIfUnread();
    setThemeSelection (file.getFileName());
    storeThemeSelection (file.getFileName());
    applyThemePalette (*theme);
    noteThemeChanged();
    return true;
}

} // namespace velmora
