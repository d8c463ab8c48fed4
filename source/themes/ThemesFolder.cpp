#include "ThemesFolder.h"
#include "ThemeFiles.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include <thread>

namespace velmora
{

namespace
{
    std::function<void (const juce::File&)>& openerForTests()
    {
        static std::function<void (const juce::File&)> opener;
        return opener;
    }

    /** The desktop's own way to show a folder; runs on a thread that may wait for it. */
    void showInShell (const juce::String& path)
    {
#if JUCE_WINDOWS
        ShellExecuteW (nullptr, L"open", path.toWideCharPointer(), nullptr, nullptr, SW_SHOWDEFAULT);
#else
        const std::string folder = path.toStdString();
        char* const arguments[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (folder.c_str()), nullptr };
        pid_t child = 0;

        if (posix_spawnp (&child, "xdg-open", nullptr, nullptr, arguments, environ) == 0)
            waitpid (child, nullptr, 0);
#endif
    }
}

void openInFileManager (const juce::File& folder)
{
    if (const auto& opener = openerForTests())
    {
        opener (folder);
        return;
    }

    std::thread (showInShell, folder.getFullPathName()).detach();
}

void setFileManagerForTests (std::function<void (const juce::File&)> opener) { openerForTests() = std::move (opener); }

void openThemesFolder()
{
    const auto folder = themesFolder();
    folder.createDirectory();

    if (folder.isDirectory())
        openInFileManager (folder);
}

} // namespace velmora
