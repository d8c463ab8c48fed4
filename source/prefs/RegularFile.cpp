#include "RegularFile.h"

#include <algorithm>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora
{

#if JUCE_WINDOWS

namespace
{
    /** An open handle, closed with its scope. */
    struct Handle
    {
        HANDLE h;
        bool isOpen() const noexcept { return h != INVALID_HANDLE_VALUE; }
        ~Handle()
        {
            if (isOpen())
                CloseHandle (h);
        }
    };

    HANDLE openForReading (const juce::File& file)
    {
        // No FILE_FLAG_BACKUP_SEMANTICS: a folder does not open.
        return CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // A console, printer port or pipe is no disk file.
    bool isDiskFile (HANDLE h) { return GetFileType (h) == FILE_TYPE_DISK; }

    juce::int64 sizeOf (HANDLE h)
    {
        LARGE_INTEGER size {};
        return GetFileSizeEx (h, &size) ? static_cast<juce::int64> (size.QuadPart) : 0;
    }

    /** Reads up to size bytes; how many came, or -1. */
    juce::int64 readSome (HANDLE h, void* into, juce::int64 size)
    {
        DWORD got = 0;
        return ReadFile (h, into, static_cast<DWORD> (size), &got, nullptr) ? static_cast<juce::int64> (got) : -1;
    }
}

bool isRegularFile (const juce::File& file)
{
    const Handle handle { openForReading (file) };
    return handle.isOpen() && isDiskFile (handle.h);
}

#else

namespace
{
    /** An open descriptor, closed with its scope. */
    struct Handle
    {
        int h;
        bool isOpen() const noexcept { return h >= 0; }
        ~Handle()
        {
            if (isOpen())
                close (h);
        }
    };

    // Without O_NONBLOCK, opening a pipe that nothing writes to waits for a writer.
    int openForReading (const juce::File& file) { return open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }

    bool isDiskFile (int h)
    {
        struct stat status
        {
        };
        return fstat (h, &status) == 0 && S_ISREG (status.st_mode);
    }

    juce::int64 sizeOf (int h)
    {
        struct stat status
        {
        };
        return fstat (h, &status) == 0 ? static_cast<juce::int64> (status.st_size) : 0;
    }

    juce::int64 readSome (int h, void* into, juce::int64 size)
    {
        for (;;)
        {
            const auto got = read (h, into, static_cast<size_t> (size));

            if (got >= 0 || errno != EINTR)
                return static_cast<juce::int64> (got);
        }
    }
}

bool isRegularFile (const juce::File& file)
{
    struct stat status
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}

#endif

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maximumBytes)
{
    const Handle handle { openForReading (file) };

    if (! handle.isOpen() || ! isDiskFile (handle.h) || maximumBytes < 0)
        return std::nullopt;

    // Room for the file as it is and one byte more, which tells a file that holds too much, or
    // has grown since: then the room grows, up to one byte past the limit.
    juce::MemoryBlock bytes (static_cast<size_t> (std::min (sizeOf (handle.h), maximumBytes) + 1));
    juce::int64 size = 0;

    for (;;)
    {
        if (size == static_cast<juce::int64> (bytes.getSize()))
        {
            if (size > maximumBytes)
                break;

            bytes.setSize (static_cast<size_t> (std::min (2 * size, maximumBytes + 1)));
        }

        const auto got = readSome (handle.h, static_cast<char*> (bytes.getData()) + size, static_cast<juce::int64> (bytes.getSize()) - size);

        if (got < 0)
            return std::nullopt;

        if (got == 0)
            break;

        size += got;
    }

    if (size > maximumBytes)
        return std::nullopt;

    bytes.setSize (static_cast<size_t> (size));
    return bytes;
}

} // namespace velmora
