#pragma once

#include <string>
#include <thread>

namespace velmora::cli
{

/** What the decoders' libraries write on the error output of their own accord (libmpg123's
    warnings, "Warning: Xing stream size off by more than 1%..."): while it lives, the error output
    the libraries see is a pipe whose lines are shown as velmora-meter's own, named as the
    libraries' and their control characters shown, never raw. velmora-meter's own lines and its
    progress bar go to the error output it was started with (writeErrorOutput). */
class LibraryMessages
{
public:
    LibraryMessages();
    ~LibraryMessages();

    LibraryMessages (const LibraryMessages&) = delete;
    LibraryMessages& operator= (const LibraryMessages&) = delete;

private:
    int readEnd = -1;
    std::thread reader;
};

/** The error output velmora-meter was started with, for its own lines. */
int errorOutput();

/** Writes text on it whole, in one write where it can. */
void writeErrorOutput (const std::string& text);

} // namespace velmora::cli
