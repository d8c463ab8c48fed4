// The Windows layers of the plug-in, built with MinGW and run under Wine by scripts/windows: where
// the settings file and the themes folder are, what file names a theme selection may hold there, and
// that a save replaces an existing file whole.

#include "prefs/Preferences.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/ThemeSelection.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

using namespace velmora;

namespace
{
/** A shell folder as Windows names it, asked of the shell here and not through the plug-in's code. */
juce::File shellFolder (int csidl)
{
    wchar_t path[MAX_PATH] {};
    return SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE) ? juce::File (juce::String (path)) : juce::File();
}
} // namespace

TEST (WindowsPlaces, SettingsAreInTheRoamingApplicationDataAndThemesInDocuments)
{
    const auto roaming = shellFolder (CSIDL_APPDATA), documents = shellFolder (CSIDL_PERSONAL);
    ASSERT_NE (roaming, juce::File());
    ASSERT_NE (documents, juce::File());
    EXPECT_NE (roaming, shellFolder (CSIDL_LOCAL_APPDATA)); // the one a mistake would pick

    EXPECT_EQ (Preferences::file(), roaming.getChildFile ("Torresonante").getChildFile ("Velmora.settings"));
    EXPECT_EQ (themesFolder(), documents.getChildFile ("Torresonante").getChildFile ("Temas"));
}

TEST (WindowsPlaces, ASaveReplacesAnExistingFileWholeAndLeavesNothingBeside)
{
    const auto folder = themesFolder();
    const auto file = folder.getChildFile ("Mio.tstema");
    ASSERT_TRUE (writeThemeFile (familyTheme (0, true), file));
    ASSERT_TRUE (writeThemeFile (familyTheme (2, true), file));

    EXPECT_EQ (readThemeFile (file)->colours, familyTheme (2, true).colours);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.partial").size(), 0);
    file.deleteFile();
}

TEST (WindowsPlaces, ASelectionNamesOnlyWhatAWindowsFolderCanHold)
{
    // Windows takes these for other names or refuses them: they are never a selection.
    for (const char* name : { "a:b.tstema", "a<b.tstema", "a>b.tstema", "a\"b.tstema", "a|b.tstema", "a?b.tstema", "a*b.tstema", "fin.tstema.", "fin.tstema ",
                              "..\\fuera.tstema", "C:fuera.tstema" })
        EXPECT_FALSE (isPlainFileName (name)) << name;

    // What the folder holds and the menu offers comes back after a restart, as on Linux.
    const juce::String good = "<TSTEMA fondo=\"#0b1311\" panel=\"#131d1a\" placa=\"#1c2a26\" acento=\"#2fc08a\" destacado=\"#eef5f1\" "
                              "texto=\"#c3d0ca\" rotulos=\"#7d8a85\" secundario=\"#86928d\"/>";

    for (const char* name : { "a#b", "c,d", "e@f", "g;h", "i^j" })
    {
        SCOPED_TRACE (name);
        const auto file = themesFolder().getChildFile (juce::String (name) + ThemeFiles::extension);
        ASSERT_TRUE (file.replaceWithText (good));
        ASSERT_TRUE (listThemeFiles().contains (file));
        ASSERT_TRUE (selectCustomTheme (file));
        EXPECT_TRUE (loadThemeBySelection (file.getFileName(), true).has_value());
        file.deleteFile();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
