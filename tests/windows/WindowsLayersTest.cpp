// The Windows layers of the plug-in, built with MinGW and run under Wine by scripts/windows: where
// the settings file and the themes folder are, what file names a theme selection may hold there,
// that a save replaces an existing file whole, the system language read from the user's locale, and
// the themes folder handed to the shell, and the display's vertical blank wait under Wine.

#include "prefs/LanguageChoice.h"
#include "prefs/Preferences.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/CurrentTheme.h"
#include "themes/ThemesFolder.h"
#include "themes/VentanaTema.h"
#include "themes/WineDisplay.h"
#include "ui/VelmoraLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dxgi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace velmora;

namespace
{
/** A shell folder as Windows names it, asked of the shell here and not through the plug-in's code. */
juce::File shellFolder (int csidl)
{
    wchar_t path[MAX_PATH] {};
    return SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE) ? juce::File (juce::String (path)) : juce::File();
}

/** Replaces, for the life of the object, a function this program imports from a DLL: its slot in the
    import table then holds another function, which every call of the program's code reaches. */
class ImportReplacement
{
public:
    ImportReplacement (const char* dll, const char* function, void* replacement)
    {
        auto* base = reinterpret_cast<BYTE*> (GetModuleHandleW (nullptr));
        const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + reinterpret_cast<const IMAGE_DOS_HEADER*> (base)->e_lfanew);
        const auto& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

        for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress); library->Name != 0; ++library)
        {
            if (_stricmp (reinterpret_cast<const char*> (base + library->Name), dll) != 0)
                continue;

            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);

            for (; names->u1.AddressOfData != 0; ++names, ++slots)
                if (! IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal)
                    && std::strcmp (reinterpret_cast<const char*> (reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData)->Name),
                                    function)
                        == 0)
                    slot = &slots->u1.Function;
        }

        if (slot != nullptr)
            original = exchange (reinterpret_cast<ULONG_PTR> (replacement));
    }

    ~ImportReplacement()
    {
        if (slot != nullptr)
            exchange (original);
    }

    bool isInPlace() const { return slot != nullptr; }

private:
    ULONG_PTR exchange (ULONG_PTR value)
    {
        DWORD protection = 0;
        VirtualProtect (slot, sizeof (*slot), PAGE_READWRITE, &protection);
        const auto previous = *slot;
        *slot = value;
        VirtualProtect (slot, sizeof (*slot), protection, &protection);
        return previous;
    }

    ULONG_PTR* slot = nullptr;
    ULONG_PTR original = 0;
};

/** What the shell was asked to do, in place of doing it. */
struct ShellCall
{
    std::wstring verb, file;
    bool withParameters, withFolder;
    int show;
};

std::vector<ShellCall> shellCalls;

HINSTANCE WINAPI recordShellExecute (HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show)
{
    shellCalls.push_back ({ verb != nullptr ? verb : L"", file != nullptr ? file : L"", parameters != nullptr, folder != nullptr, show });
    return reinterpret_cast<HINSTANCE> (static_cast<INT_PTR> (42)); // over 32: it worked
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

TEST (WindowsLanguage, SpanishIsTheUsersLocaleLanguageWhateverTheCountry)
{
    // Wine makes the Windows user locale from the Unix locale the program starts with, once per
    // process: scripts/windows runs this test once under each of these.
    struct Case
    {
        const char* unixLocale;
        const wchar_t* windowsLocale;
        bool spanish;
    };

    const Case cases[] = {
        { "es_ES.UTF-8", L"es-ES", true }, { "es_MX.UTF-8", L"es-MX", true }, { "en_US.UTF-8", L"en-US", false }, { "fr_FR.UTF-8", L"fr-FR", false }
    };
    const char* running = std::getenv ("LC_ALL");

    for (const auto& c : cases)
    {
        if (running == nullptr || std::strcmp (running, c.unixLocale) != 0)
            continue;

        wchar_t name[LOCALE_NAME_MAX_LENGTH] {};
        GetUserDefaultLocaleName (name, LOCALE_NAME_MAX_LENGTH);
        ASSERT_EQ (std::wstring (name), c.windowsLocale) << "the user locale is not the one under test";

        // Windows users set no locale variables; were any set, they would not be what counts.
        for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
            _putenv_s (variable, c.spanish ? "en_US.UTF-8" : "es_ES.UTF-8");

        EXPECT_EQ (systemLanguageIsSpanish(), c.spanish) << running;
        return;
    }

    // Anywhere else it proves nothing, so it says so: scripts/windows runs the program without it
    // and then this test alone under each locale.
    FAIL() << "LC_ALL is " << (running != nullptr ? running : "unset") << ", not one of the locales this test runs under";
}

TEST (WindowsShell, TheThemesFolderIsMadeAndHandedToTheShellToOpen)
{
    const ImportReplacement replacement ("shell32.dll", "ShellExecuteW", reinterpret_cast<void*> (&recordShellExecute));
    ASSERT_TRUE (replacement.isInPlace());
    shellCalls.clear();
    themesFolder().deleteRecursively();

    openThemesFolder();

    ASSERT_TRUE (themesFolder().isDirectory());
    ASSERT_EQ (shellCalls.size(), 1u);
    EXPECT_EQ (shellCalls[0].verb, L"open");
    EXPECT_EQ (juce::String (shellCalls[0].file.c_str()), themesFolder().getFullPathName());
    EXPECT_FALSE (shellCalls[0].withParameters); // the folder is the one thing the shell is given
    EXPECT_EQ (shellCalls[0].show, SW_SHOWDEFAULT);
}

// The framework's display threads end only once a wait for the vertical blank has succeeded:
// every wait succeeds, and none ends at once (the thread would spin), on Windows and under Wine.
TEST (WineDisplay, EveryWaitForTheVerticalBlankSucceedsAfterAboutAPeriod)
{
    wine::settleVerticalBlankWait();

    IDXGIFactory1* factory = nullptr;
    ASSERT_TRUE (SUCCEEDED (CreateDXGIFactory1 (__uuidof(IDXGIFactory1), reinterpret_cast<void**> (&factory))));
    IDXGIAdapter1* adapter = nullptr;
    IDXGIOutput* output = nullptr;
    const bool found = SUCCEEDED (factory->EnumAdapters1 (0, &adapter)) && SUCCEEDED (adapter->EnumOutputs (0, &output));

    if (found)
    {
        constexpr int waits = 10;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        int succeeded = 0;

        for (int i = 0; i < waits; ++i)
            succeeded += output->WaitForVBlank() == S_OK ? 1 : 0;

        EXPECT_EQ (succeeded, waits);
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - started, waits * 1000.0 / 250.0) << "faster than any display";
    }

    if (output != nullptr)
        output->Release();
    if (adapter != nullptr)
        adapter->Release();
    factory->Release();
    ASSERT_TRUE (found) << "no display output to wait on";
}

// Wine has no Direct2D composition, and a window drawn through it stays black there: each kind of
// window the plug-in opens (the editor's, a menu, the theme window) draws with the software renderer
// under Wine, and keeps Direct2D on Windows.
TEST (WineDisplay, ThePlugInsWindowsDrawInSoftwareUnderWineAlone)
{
    const auto inSoftware = [] (juce::Component& window) {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->getCurrentRenderingEngine() == peer->getAvailableRenderingEngines().indexOf ("Software Renderer");
    };

    juce::Component editorWindow;
    editorWindow.setSize (320, 180);
    editorWindow.addToDesktop (0);
    EXPECT_FALSE (inSoftware (editorWindow)) << "a new window draws through Direct2D";
    wine::prepareWindow (editorWindow);
    EXPECT_EQ (inSoftware (editorWindow), wine::isRunning()) << "the editor's window";

    juce::Component menuWindow;
    menuWindow.setSize (120, 200);
    menuWindow.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    VelmoraLookAndFeel lookAndFeel;
    lookAndFeel.preparePopupMenuWindow (menuWindow);
    EXPECT_EQ (inSoftware (menuWindow), wine::isRunning()) << "a menu of the panel's look";

    juce::Component themeEditor, panel;
    themeEditor.setSize (300, 200);
    panel.setSize (640, 360);
    panel.addToDesktop (0);
    roz::VentanaTema themeWindow (themeEditor, panel, [] {});
    EXPECT_EQ (inSoftware (themeWindow), wine::isRunning()) << "the theme window";
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
