#include "OpenInput.h"
#include "MediaInput.h"
#include "SoundFileInput.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::cli
{

namespace
{
    bool standardInputClosed = false;

    Opening unreadable (const juce::String& problem) { return Opening::refused (OpeningOutcome::unreadable, problem); }

    Opening accepted (Opening opening, int audioStream, bool severalStreamsPossible)
    {
        if (audioStream > 1 && ! severalStreamsPossible)
            return Opening::refused (OpeningOutcome::notMetered, "has one audio stream, not the " + juce::String (audioStream) + " --stream asks for");

        return opening;
    }

    /** Why an input neither reader could open cannot be metered: what FFmpeg's libraries found in a
        container they read through (no audio, audio they cannot meter), or in a format they know
        where libsndfile knows none; else what libsndfile found wrong with a format it knows; else
        that FFmpeg's libraries, which might read it, are missing; else that it is not audio. */
    Opening refusalOf (Opening sound, Opening media)
    {
        using O = OpeningOutcome;

        if (media.outcome == O::notAudio || media.outcome == O::notMetered || (media.outcome == O::damaged && sound.outcome == O::unknown))
            return media;

        if (sound.outcome == O::damaged)
            return sound;

        if (media.outcome == O::nonAudioFormat || media.outcome == O::readerMissing)
            return media;

        return Opening::refused (O::unknown, "is not audio: it is in no format that can be read (" + readableFormatsText() + ")");
    }

    Opening openStream (std::shared_ptr<ByteSource> source, const juce::String& name, int audioStream)
    {
        char first = 0;

        if (source->read (&first, 1) <= 0)
            return unreadable ("is empty");

        source->seek (0);
        auto sound = openSoundStream (source);

        if (sound.input != nullptr)
            return accepted (std::move (sound), audioStream, false);

        // FFmpeg's libraries look at what libsndfile cannot read, from the start again.
        if (! source->seek (0))
            return sound.outcome == OpeningOutcome::damaged ? std::move (sound)
                                                            : unreadable ("cannot be read as a stream: its first " + juce::String (ByteSource::keptHead >> 20)
                                                                          + " MB were read through without recognising it");

        auto media = openMediaInput (std::move (source), name, audioStream);

        if (media.input != nullptr)
            return accepted (std::move (media), audioStream, true);

        return refusalOf (std::move (sound), std::move (media));
    }
}

Opening openAudioFile (const juce::File& file, int audioStream)
{
    if (file.isDirectory())
        return unreadable ("is a folder, not an audio file");

    struct stat status
    {
    };
    if (stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return unreadable ("no such file");

    if (! file.hasReadAccess())
        return unreadable ("cannot be read (no permission to open it)");

    if (S_ISFIFO (status.st_mode) || S_ISSOCK (status.st_mode) || S_ISCHR (status.st_mode))
    {
        const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

        if (descriptor < 0)
            return unreadable ("cannot be opened");

        return openStream (ByteSource::forStream (descriptor), file.getFileName(), audioStream);
    }

    if (status.st_size == 0)
        return unreadable ("is empty");

    auto sound = openSoundFile (file);

    if (sound.input != nullptr)
        return accepted (std::move (sound), audioStream, false);

    auto source = ByteSource::openFile (file);

    if (source == nullptr)
        return unreadable ("cannot be opened");

    // What libsndfile does not read (or reads as damaged), FFmpeg's libraries may.
    auto media = openMediaInput (std::move (source), file.getFileName(), audioStream);

    if (media.input != nullptr)
        return accepted (std::move (media), audioStream, true);

    return refusalOf (std::move (sound), std::move (media));
}

void holdStandardStreams()
{
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
    {
        if (fcntl (fd, F_GETFD) != -1 || errno != EBADF)
            continue;

        // The lowest free number is the one closed. An output closed takes /dev/full, on which
        // every write fails: a report written there is an error, never lost in silence.
        if (::open (fd == STDIN_FILENO ? "/dev/null" : "/dev/full", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) == fd && fd == STDIN_FILENO)
            standardInputClosed = true;
    }
}

Opening openStandardInput (int audioStream)
{
    if (standardInputClosed)
        return unreadable ("is closed: there is nothing to read");

    // A file redirected into the standard input is read as that file, anywhere.
    if (auto file = ByteSource::forRedirectedFile())
        return openStream (std::move (file), "-", audioStream);

    return openStream (ByteSource::forStream (STDIN_FILENO), "-", audioStream);
}

bool standardInputBringsAudio()
{
    struct stat status
    {
    };

    if (standardInputClosed || fstat (STDIN_FILENO, &status) != 0 || isatty (STDIN_FILENO) != 0)
        return false;

    return S_ISFIFO (status.st_mode) || S_ISSOCK (status.st_mode) || S_ISREG (status.st_mode);
}

juce::String readableFormatsText() { return soundFileFormatsText() + "; " + mediaFormatsText(); }

} // namespace velmora::cli
