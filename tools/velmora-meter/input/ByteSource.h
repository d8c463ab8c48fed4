#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::cli
{

/** The bytes of an input as the decoders read them: a regular file, which they may read anywhere,
    or a stream (the standard input, a pipe, a FIFO) read once from start to end. A stream keeps its
    first bytes, so that one decoder can look at its head, give up, and another start again from the
    beginning. */
class ByteSource
{
public:
    /** What a stream keeps of its head. */
    static constexpr int64_t keptHead = 1 << 20;

    /** A regular file, opened here; null when it cannot be opened. */
    static std::unique_ptr<ByteSource> openFile (const juce::File& file);

    /** A stream on a file descriptor, which it closes at the end unless it is the standard input. */
    static std::unique_ptr<ByteSource> forStream (int descriptor);

    /** The standard input when it is a regular file read from its start (`< file`): read anywhere,
        as the file is; null otherwise. */
    static std::unique_ptr<ByteSource> forRedirectedFile();

    ~ByteSource();

    /** Reads up to `count` bytes at the current position; fewer only at the end, -1 on an error. */
    int64_t read (void* into, int64_t count);

    /** Moves to a position from the start; false where a stream cannot go back to (before its end
        once it has read past its kept head). Moving forward on a stream reads up to there. */
    bool seek (int64_t position);

    int64_t tell() const noexcept { return position; }

    /** The file's size in bytes; -1 for a stream. */
    int64_t size() const noexcept { return fileSize; }

    bool isStream() const noexcept { return fileSize < 0; }

    /** Whether a reader asked a stream to go back to where it no longer can: what it decodes from
        then on is not the input (libsndfile's Ogg reader looks at the end of a stream and back). */
    bool couldNotGoBack() const noexcept { return wentBackTooFar; }

    /** Why a stream that could not go back cannot be metered. */
    static juce::String placeLostText();

private:
    ByteSource (int descriptor, int64_t size, bool closeAtEnd);

    int fd;
    int64_t fileSize;
    bool closeDescriptor;
    int64_t position = 0;
    int64_t consumed = 0; // stream: bytes taken from the descriptor so far
    bool wentBackTooFar = false;
    std::vector<uint8_t> head; // stream: its first bytes, while nothing past keptHead has been read

    int64_t readStream (uint8_t* into, int64_t count);
    /** Reads until `count` bytes, the end or an error: at an offset (pread), or where the
        descriptor is when `at` is negative. */
    int64_t readDescriptor (uint8_t* into, int64_t count, int64_t at);
};

} // namespace velmora::cli
