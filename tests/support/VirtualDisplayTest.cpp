#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

/** This test program in its "display" mode, with pipes on its input and output. */
struct DisplayProgram
{
    pid_t pid = -1;
    int input = -1, output = -1;
    ino_t outputPipe = 0; // what the output pipe is to the kernel

    DisplayProgram()
    {
        int in[2], out[2];

        if (pipe2 (in, O_CLOEXEC) != 0 || pipe2 (out, O_CLOEXEC) != 0)
            return;

        struct stat status
        {
        };
        fstat (out[0], &status);
        outputPipe = status.st_ino;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, in[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
        char* const arguments[] = { const_cast<char*> ("velmora_tests"), const_cast<char*> ("--child=display"), nullptr };
        posix_spawn (&pid, "/proc/self/exe", &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy (&actions);

        close (in[0]);
        close (out[1]);
        input = in[1];
        output = out[0];
    }

    ~DisplayProgram()
    {
        close (input);
        close (output);
    }

    /** What it prints until its output closes, or nothing more once the deadline passes; whether
        the output closed. */
    bool readToEnd (std::string& text, Clock::time_point deadline) const
    {
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
            pollfd p { output, POLLIN, 0 };

            if (left <= 0 || poll (&p, 1, static_cast<int> (left)) <= 0)
                return false;

            char buffer[256];
            const auto got = read (output, buffer, sizeof (buffer));

            if (got <= 0)
                return got == 0;

            text.append (buffer, static_cast<size_t> (got));
        }
    }

    std::string firstLine (Clock::time_point deadline) const
    {
        std::string line;
        char c = 0;

        while (Clock::now() < deadline)
        {
            pollfd p { output, POLLIN, 0 };

            if (poll (&p, 1, 100) == 1 && read (output, &c, 1) == 1)
            {
                if (c == '\n')
                    return line;

                line += c;
            }
        }

        return line;
    }
};

/** Waits for a process that is a child of this one (or came to it as an orphan) to end. */
bool waitForEnd (pid_t pid, int& status, Clock::time_point deadline)
{
    while (Clock::now() < deadline)
    {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;

        usleep (20000);
    }

    return false;
}

/** Whether any open file of a process is the pipe with this inode. */
bool holdsPipe (pid_t pid, ino_t pipe)
{
    const auto wanted = "pipe:[" + juce::String (static_cast<juce::int64> (pipe)) + "]";

    for (const auto& entry : juce::File ("/proc/" + juce::String (pid) + "/fd").findChildFiles (juce::File::findFiles, false))
        if (entry.getLinkedTarget().getFileName() == wanted || entry.getLinkedTarget().getFullPathName().endsWith (wanted))
            return true;

    return false;
}
} // namespace

// A test program that dies (an abort, or a kill from a time limit) must take its virtual display
// with it; a server left holding its output would keep the test runner waiting for ever.
TEST (VirtualDisplay, TheServerDiesWithItsProgramAndHoldsNoneOfItsFiles)
{
    // Orphans of this process's children come to it, so the server can be waited for here.
    ASSERT_EQ (prctl (PR_SET_CHILD_SUBREAPER, 1), 0);

    for (const bool byAbort : { true, false })
    {
        SCOPED_TRACE (byAbort ? "abort" : "kill");
        const DisplayProgram program;
        ASSERT_GT (program.pid, 0);

        const pid_t server = static_cast<pid_t> (std::stol ("0" + program.firstLine (Clock::now() + std::chrono::seconds (30))));
        ASSERT_GT (server, 0) << "no server started";
        EXPECT_FALSE (holdsPipe (server, program.outputPipe));

        if (byAbort)
            EXPECT_EQ (write (program.input, "abort\n", 6), 6);
        else
            kill (program.pid, SIGKILL);

        std::string rest;
        EXPECT_TRUE (program.readToEnd (rest, Clock::now() + std::chrono::seconds (10))) << "the program's output stayed open";

        int status = 0;
        ASSERT_TRUE (waitForEnd (program.pid, status, Clock::now() + std::chrono::seconds (10)));
        EXPECT_TRUE (WIFSIGNALED (status));
        EXPECT_EQ (WTERMSIG (status), byAbort ? SIGABRT : SIGKILL);

        const bool serverEnded = waitForEnd (server, status, Clock::now() + std::chrono::seconds (10));
        EXPECT_TRUE (serverEnded) << "the server outlived its program";

        if (! serverEnded)
        {
            kill (server, SIGKILL);
            waitpid (server, nullptr, 0);
        }
    }

    prctl (PR_SET_CHILD_SUBREAPER, 0);
}
