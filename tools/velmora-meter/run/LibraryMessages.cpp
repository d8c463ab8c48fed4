/*
 * Puts a pipe in place of the process's error output while a LibraryMessages lives. A reader
 * thread cuts what arrives into lines and writes them, labelled, on the saved original.
 * `ownErrorOutput` is shared by both sides: it is set before the thread starts and put back after
 * the thread is joined, so only one such object may live at a time.
 */
#include "LibraryMessages.h"

#include "report/PrintableText.h"

#include "prefs/Utf8Text.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace velmora::cli
{

namespace
{
    int ownErrorOutput = STDERR_FILENO;

    /** Each whole line a library wrote, as a line of velmora-meter's. */
    void showLibraryLine (const std::string& line)
    {
        // Blank lines are dropped, and so is the empty remainder passed when the pipe ends.
        if (line.find_first_not_of (" \t\r") == std::string::npos)
            return;

        const auto text = utf8::fromOutside (line.data(), line.size()).trimEnd();
        writeErrorOutput (("velmora-meter: a decoding library says: " + printableText (text) + "\n").toStdString());
    }
}

int errorOutput() { return ownErrorOutput; }

void writeErrorOutput (const std::string& text)
{
    // write may take only part of the text, so the loop goes on from `done`. An interrupted call
    // is tried again; after any other failure the rest is dropped.
    for (size_t done = 0; done < text.size();)
    {
        const auto wrote = ::write (ownErrorOutput, text.data() + done, text.size() - done);

        if (wrote < 0 && errno == EINTR)
            continue;

        if (wrote <= 0)
            return;

        done += static_cast<size_t> (wrote);
    }
}

LibraryMessages::LibraryMessages()
{
    int ends[2];
    const int saved = ::dup (STDERR_FILENO);

    if (saved < 0 || ::pipe (ends) != 0)
    {
        // `readEnd` is still -1 here, so the destructor does nothing and the error output stays as
        // it was.
        if (saved >= 0)
            ::close (saved);
        return;
    }

    ownErrorOutput = saved;
    readEnd = ends[0];
    // Flushed first, so that text already buffered goes to the original. Closing the spare write
    // end afterwards leaves descriptor 2 as this process's only writer; otherwise the reader would
    // never meet the pipe's end.
    std::fflush (stderr);
    ::dup2 (ends[1], STDERR_FILENO);
    ::close (ends[1]);

    reader = std::thread ([this] {
        std::string pending;
        char chunk[4096];

        for (;;)
        {
            const auto got = ::read (readEnd, chunk, sizeof (chunk));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                break;

            pending.append (chunk, static_cast<size_t> (got));

            // A chunk may stop in mid-line: from "a\nb\nc", a and b are shown and c waits for the
            // next read.
            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                showLibraryLine (pending.substr (0, end));
                pending.erase (0, end + 1);
            }
        }

        showLibraryLine (pending);
    });
}

LibraryMessages::~LibraryMessages()
{
    if (readEnd < 0)
        return;

    // The error output as it was: the pipe's last writer goes, and the reader reads to its end.
    std::fflush (stderr);
    ::dup2 (ownErrorOutput, STDERR_FILENO);
    // The thread uses both descriptors, so they are closed only once it has ended.
    reader.join();
    ::close (readEnd);
    ::close (ownErrorOutput);
    ownErrorOutput = STDERR_FILENO;
}

} // namespace velmora::cli
