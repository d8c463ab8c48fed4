#include "ThemesFolder.h"
#include "ThemeFiles.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace velmora
{

namespace
{
    std::function<void (const juce::File&)>& openerForTests()
    {
        static std::function<void (const juce::File&)> opener;
        return opener;
    }

#if ! JUCE_WINDOWS
    /** The first "xdg-open" on the search path, found before forking: the child may only make
        system calls. */
    juce::String findOpener()
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", ""))
        {
            const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile ("xdg-open") : juce::File();

            if (candidate != juce::File() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate.getFullPathName();
        }

        return {};
    }
#endif
}

void openInFileManager (const juce::File& folder)
{
    if (const auto& opener = openerForTests())
    {
        opener (folder);
        return;
    }

#if JUCE_WINDOWS
    // The shell's own "open", as the framework's file launcher does it: it hands the folder to
    // Explorer and returns, so nothing of this module is left running once the host unloads it.
    ShellExecuteW (nullptr, L"open", folder.getFullPathName().toWideCharPointer(), nullptr, nullptr, SW_SHOWDEFAULT);
#else
    // xdg-open may wait for the file manager it starts. It runs as a grandchild that no one waits
    // for: its parent, forked here, ends at once and is reaped here, so no thread or child of this
    // module outlives the call, and the opener belongs to the system once the host unloads us.
    // Between fork and exec only system calls run (the host may have other threads). No shell
    // reads the path, so no character in it can change the command; the opener gets none of the
    // host's open files.
    const auto program = findOpener();

    if (program.isEmpty())
        return;

    const std::string path = program.toStdString(), target = folder.getFullPathName().toStdString();
    char* const arguments[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (target.c_str()), nullptr };
    const int nothing = open ("/dev/null", O_RDWR | O_CLOEXEC);

    if (nothing < 0)
        return;

    if (const pid_t child = fork(); child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            dup2 (nothing, 0);
            dup2 (nothing, 1);
            dup2 (nothing, 2);
            closefrom (3);
            execve (path.c_str(), arguments, environ);
            _exit (127);
        }

        _exit (0);
    }
    else if (child > 0)
    {
        while (waitpid (child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }

    close (nothing);
#endif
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
