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
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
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
    /** The first program of a name on the search path. */
    juce::String findProgram (const char* name)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", ""))
        {
            const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (name) : juce::File();

            if (candidate != juce::File() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate.getFullPathName();
        }

        return {};
    }

    /** Starts `setsid --fork OPENER FOLDER` and waits for setsid, which forks the opener into a
        session of its own and ends at once: the opener, which may wait for the file manager it
        starts, is no child of the host's, and nothing of this module runs after the call. The
        system's spawn neither copies the host's page tables (a DAW may hold gigabytes of samples)
        nor runs the host's pthread_atfork handlers. The opener gets the standard files on
        /dev/null, none of the host's files, the signals at their defaults, and the path as one
        argument that no shell reads. */
    void spawnOpener (const juce::String& setsid, const juce::String& opener, const juce::File& folder)
    {
        const std::string setsidPath = setsid.toStdString(), openerPath = opener.toStdString(), target = folder.getFullPathName().toStdString();
        char* const arguments[] = { const_cast<char*> ("setsid"), const_cast<char*> ("--fork"), const_cast<char*> (openerPath.c_str()),
                                    const_cast<char*> (target.c_str()), nullptr };

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_addopen (&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2 (&files, 1, 2);
        posix_spawn_file_actions_addclosefrom_np (&files, 3);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t child = 0;

        if (posix_spawn (&child, setsidPath.c_str(), &files, &attributes, arguments, environ) == 0)
            while (waitpid (child, nullptr, 0) < 0 && errno == EINTR)
            {
            }

        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&files);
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
    const auto setsid = findProgram ("setsid"), opener = findProgram ("xdg-open");

    if (setsid.isNotEmpty() && opener.isNotEmpty())
        spawnOpener (setsid, opener, folder);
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
