/*
 * Writes one output to wherever its name leads: a standard stream, a FIFO or device, or a regular
 * file through SafeOutputFile. The calls run open(), write() as often as needed, then finish().
 * Writes report nothing themselves; the first failure is remembered, later writes are ignored, and
 * finish() returns the outcome. A regular file is committed only in finish(), after the last
 * buffered bytes have gone out.
 */
#include "OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::cli
{

namespace
{
    constexpr size_t bufferedBytes = 1 << 16;

    juce::String systemWords() { return juce::String (std::strerror (errno)); }

    bool sameFile (const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

    /** The standard output or error when the name leads to one of them; -1 otherwise. */
    int standardStreamAt (const struct stat& named)
    {
        for (const int fd : { STDOUT_FILENO, STDERR_FILENO })
        {
            struct stat status
            {
            };

            if (fstat (fd, &status) == 0 && sameFile (status, named))
                return fd;
        }

        return -1;
    }
}

OutputFile::OutputFile (const juce::File& file) : destination (file) {}

OutputFile::~OutputFile()
{
    // Only a descriptor opened here is closed; a standard stream's or the SafeOutputFile's is
    // borrowed.
    if (ownsDescriptor && descriptor >= 0)
        ::close (descriptor);
}

bool OutputFile::fail (const juce::String& what)
{
    // The first message is kept, as later failures tend to follow from it.
    if (! failed)
        error = what;

    failed = true;
    return false;
}

bool OutputFile::open()
{
    const auto path = destination.getFullPathName();
    struct stat status
    {
    };

    if (::stat (path.toRawUTF8(), &status) == 0)
    {
        if (S_ISDIR (status.st_mode))
            return fail ("it is a folder");

        // Tested before the file type, because a standard stream may be redirected into a regular
        // file. Writing through the stream's own descriptor then shares its file offset, and the
        // file is not replaced under it.
        if (const int fd = standardStreamAt (status); fd >= 0)
        {
            descriptor = fd;
            return true;
        }

        if (! S_ISREG (status.st_mode))
        {
            // A FIFO, a terminal or a device: written to, never replaced.
            descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC | O_NOCTTY);

            if (descriptor < 0)
                return fail ("it cannot be opened (" + systemWords() + ")");

            ownsDescriptor = true;
            return true;
        }

        // A link to a regular file: the file it leads to is replaced, the link stays.
        char resolved[PATH_MAX];
        // On failure the destination stays as it was named.
        if (::realpath (path.toRawUTF8(), resolved) != nullptr)
            destination = juce::File (juce::String::fromUTF8 (resolved));
    }
    else
    {
        struct stat link
        {
        };

        // stat() follows links and so fails on a dangling one; lstat() looks at the link itself
        // and tells it apart from a name that is free.
        if (::lstat (path.toRawUTF8(), &link) == 0 && S_ISLNK (link.st_mode))
            return fail ("it is a symbolic link to nothing");
    }

    // A report goes into a folder that is there: a mistyped folder is not made.
    if (! destination.getParentDirectory().isDirectory())
        return fail ("its folder " + destination.getParentDirectory().getFullPathName() + " does not exist");

    regular = std::make_unique<SafeOutputFile> (destination);

    if (! regular->open())
        return fail (regular->getError());

    descriptor = regular->getDescriptor();
    return true;
}

bool OutputFile::flush()
{
    size_t done = 0;

    while (done < pending.size())
    {
        // A write may take only part of the bytes, so each round goes on from where the last one
        // stopped.
        const auto wrote = ::write (descriptor, pending.data() + done, pending.size() - done);

        if (wrote < 0 && errno == EINTR)
            continue;

        // Zero counts as a failure too, since going round again without progress might never end.
        if (wrote <= 0)
        {
            // Dropped, so that a later flush does not send the same bytes again after part of them
            // went out.
            pending.clear();
            return fail ("it cannot be written (" + systemWords() + ")");
        }

        done += static_cast<size_t> (wrote);
    }

    pending.clear();
    return true;
}

void OutputFile::write (const void* data, size_t size)
{
    if (descriptor < 0 || failed)
        return;

    pending.append (static_cast<const char*> (data), size);

    // The standard output is shared with the text report: written at once, line by line.
    const bool shared = regular == nullptr && ! ownsDescriptor;

    if (shared || pending.size() >= bufferedBytes)
        flush();
}

void OutputFile::write (const juce::String& text) { write (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

bool OutputFile::finish()
{
    if (descriptor < 0)
        return fail (error.isNotEmpty() ? error : juce::String ("it was never opened"));

    // Both tests are needed: after an earlier failed write the buffer is empty, so flush()
    // succeeds and only the flag still tells of the loss.
    if (! flush() || failed)
        return false;

    if (regular != nullptr && ! regular->commit())
        return fail (regular->getError());

    return true;
}

juce::String writeWholeOutput (const juce::File& destination, const void* data, size_t size)
{
    OutputFile output (destination);

    if (! output.open())
        return output.getError();

    // Its result is not checked here because finish() reports a failed write as well.
    output.write (data, size);
    return output.finish() ? juce::String() : output.getError();
}

} // namespace velmora::cli
