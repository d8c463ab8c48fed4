#include "ChildProcessModes.h"

#include "prefs/Preferences.h"
#include "themes/FamilyThemes.h"
#include "themes/CurrentTheme.h"
#include "themes/ThemeFiles.h"
#include "common/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <sys/resource.h>

namespace velmora::test
{

int runChildMode (const juce::String& mode)
{
    if (mode.startsWith ("write:"))
    {
        const auto parts = juce::StringArray::fromTokens (mode, ":", "");
        const int count = parts[2].getIntValue();

        for (int i = 1; i <= count; ++i)
            writePreference (parts[1], i);

        return 0;
    }

    if (mode.startsWith ("save:"))
    {
        // The kernel lets no file of this process grow past the limit: the write that reaches it
        // stops short, as on a full disk. A write that finds the file at the limit raises SIGXFSZ:
        // ignored, the save sees a failed write; with its default action the signal kills the
        // process there, in the middle of the save.
        const auto parts = juce::StringArray::fromTokens (mode, ":", "");
        rlimit limit {};
        getrlimit (RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t> (parts[2].getLargeIntValue());

        // A parent may have left the signal ignored or blocked.
        std::signal (SIGXFSZ, parts[3] == "fail" ? SIG_IGN : SIG_DFL);
        sigset_t signals;
        sigemptyset (&signals);
        sigaddset (&signals, SIGXFSZ);
        sigprocmask (SIG_UNBLOCK, &signals, nullptr);

        std::cout << "writing|" << std::flush;
        setrlimit (RLIMIT_FSIZE, &limit);
        bool saved = false;

        if (parts[1] == "settings")
        {
            saved = writePreference ("nota", juce::String::repeatedString ("nueva ", 300));
        }
        else
        {
            auto theme = familyTheme (2, true);
            theme.name = juce::String::repeatedString ("Nuevo ", 300);
            saved = writeThemeFile (theme, themesFolder().getChildFile ("Mio.tstema"));
        }

        std::cout << (saved ? "saved" : "failed") << std::flush;
        return 0;
    }

    if (mode == "display")
    {
        // A program with a display of its own that dies as the tests it runs may: by abort when
        // told so on its input, or by a kill from outside.
        unsetenv ("DISPLAY");
        const VirtualDisplay display;
        std::cout << display.serverProcessId() << std::endl;
        std::string line;

        if (std::getline (std::cin, line) && line == "abort")
        {
            const rlimit noCore {};
            setrlimit (RLIMIT_CORE, &noCore);
            std::abort();
        }

        return 0;
    }

    if (mode == "theme")
    {
        const auto background = colourText (liveColour (Slot::fondo)); // runs the start-up load
        std::cout << themeSelection() << "|" << background << std::flush;
        return 0;
    }

    return 3;
}

namespace
{
    juce::StringArray commandFor (const juce::String& mode)
    {
        return { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), "--child=" + mode };
    }
}

juce::String runChild (const juce::String& mode, int timeoutMilliseconds)
{
    juce::ChildProcess child;

    if (! child.start (commandFor (mode), juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "could not start a child process";
        return {};
    }

    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (child.waitForProcessToFinish (timeoutMilliseconds));
    EXPECT_EQ (child.getExitCode(), 0u) << mode;
    return output;
}

void runChildrenTogether (const juce::StringArray& modes, int timeoutMilliseconds)
{
    juce::OwnedArray<juce::ChildProcess> children;

    for (const auto& mode : modes)
        ASSERT_TRUE (children.add (new juce::ChildProcess())->start (commandFor (mode), 0));

    for (auto* child : children)
    {
        EXPECT_TRUE (child->waitForProcessToFinish (timeoutMilliseconds));
        EXPECT_EQ (child->getExitCode(), 0u);
    }
}

} // namespace velmora::test
