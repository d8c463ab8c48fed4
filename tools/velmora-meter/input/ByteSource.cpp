/*
 * Reads an input through a POSIX descriptor in one of two ways, chosen by the size: zero or more
 * means a regular file read with pread at the object's own position, -1 a stream read in order.
 * For a stream, consumed counts what has left the descriptor, and position, which never passes it,
 * is where the next read starts. Going back only moves position; reads are then served from head
 * until they reach consumed again, and from there the descriptor takes over.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::cli
{

std::unique_ptr<ByteSource> ByteSource::openFile (const juce::File& file)
{
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return nullptr;

    struct stat status
    {
    };
    // The check is made on the open descriptor, not the name. Folders, devices and FIFOs are
    // refused, and the descriptor is closed by hand because no ByteSource owns it yet.
    if (fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        ::close (descriptor);
        return nullptr;
    }

    return std::unique_ptr<ByteSource> (new ByteSource (descriptor, static_cast<int64_t> (status.st_size), true));
}

std::unique_ptr<ByteSource> ByteSource::forStream (int descriptor)
{
    return std::unique_ptr<ByteSource> (new ByteSource (descriptor, -1, descriptor != STDIN_FILENO));
}

std::unique_ptr<ByteSource> ByteSource::forRedirectedFile()
{
    struct stat status
    {
    };

    // Moving by 0 only reports the offset. It has to be 0 because pread counts from the start of
    // the file, whatever part of it was read before.
    if (fstat (STDIN_FILENO, &status) != 0 || ! S_ISREG (status.st_mode) || lseek (STDIN_FILENO, 0, SEEK_CUR) != 0)
        return nullptr;

    return std::unique_ptr<ByteSource> (new ByteSource (STDIN_FILENO, static_cast<int64_t> (status.st_size), false));
}

juce::String ByteSource::placeLostText()
{
    return "cannot be read from a stream: its reader had to go back past the first " + juce::String (keptHead >> 20)
        + " MB kept of it (give the file by name, or redirect the standard input from it)";
}

ByteSource::ByteSource (int descriptor, int64_t size, bool closeAtEnd) : fd (descriptor), fileSize (size), closeDescriptor (closeAtEnd) {}

ByteSource::~ByteSource()
{
    if (closeDescriptor)
        ::close (fd);
}

int64_t ByteSource::readDescriptor (uint8_t* into, int64_t count, int64_t at)
{
    int64_t done = 0;

    while (done < count)
    {
        const auto wanted = static_cast<size_t> (count - done);
        // A pipe may give fewer bytes than asked, so the loop goes on until the count is full or
        // the input ends.
        const auto got = at < 0 ? ::read (fd, into + done, wanted) : ::pread (fd, into + done, wanted, at + done);

        if (got < 0 && errno == EINTR)
            continue;

        // Bytes read before the error are still handed over; -1 means that there were none.
        if (got < 0)
            return done > 0 ? done : -1;

        if (got == 0)
            break;

        done += got;
    }

    return done;
}

int64_t ByteSource::readStream (uint8_t* into, int64_t count)
{
    int64_t done = 0;

    // What the head still holds.
    if (position < static_cast<int64_t> (head.size()))
    {
        done = std::min (count, static_cast<int64_t> (head.size()) - position);
        std::memcpy (into, head.data() + position, static_cast<size_t> (done));
        position += done;
    }

    // The descriptor stands at consumed, so reading from it while position is behind would put
    // later bytes in the wrong place.
    if (done == count || position < consumed)
        return done;

    const auto got = readDescriptor (into + done, count - done, -1);

    if (got < 0)
        return done > 0 ? done : -1;

    // The head is kept while nothing past it has been read.
    if (consumed == static_cast<int64_t> (head.size()) && consumed + got <= keptHead)
        head.insert (head.end(), into + done, into + done + got);
    else
        head.clear();

    // A read that takes the total past keptHead drops the whole head: 1,000,000 bytes and 100,000
    // more exceed 1,048,576. Its size is then 0 while consumed is not, so it is never filled
    // again.
    consumed += got;
    position += got;
    return done + got;
}

int64_t ByteSource::read (void* into, int64_t count)
{
    if (count <= 0)
        return 0;

    if (isStream())
        return readStream (static_cast<uint8_t*> (into), count);

    const auto got = readDescriptor (static_cast<uint8_t*> (into), count, position);

    if (got > 0)
        position += got;

    return got;
}

bool ByteSource::seek (int64_t target)
{
    if (target < 0)
        return false;

    if (! isStream())
    {
        // A place past the end is accepted; a read there returns 0.
        position = target;
        return true;
    }

    // Back only into a head that still holds everything read.
    if (target < consumed)
    {
        // The head serves only while it holds every byte consumed. Once it has been dropped, the
        // flag is set and stays set, even if later seeks succeed.
        if (static_cast<int64_t> (head.size()) != consumed)
        {
            wentBackTooFar = true;
            return false;
        }

        position = target;
        return true;
    }

    // The position may be back inside the head; everything up to consumed has been taken already,
    // so skipping starts there. The skipped bytes go through readStream, which keeps them in the
    // head while they fit.
    position = consumed;
    uint8_t skipped[65536];

    while (position < target)
    {
        const auto got = readStream (skipped, std::min<int64_t> (static_cast<int64_t> (sizeof (skipped)), target - position));

        // At the end or on an error, the position stays where the reading stopped.
        if (got <= 0)
            return false;
    }

    return true;
}

} // namespace velmora::cli
