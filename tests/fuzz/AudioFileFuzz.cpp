// Any bytes as an audio file given to the command-line meter, read both as a file (libsndfile, then
// FFmpeg's libraries for what it does not read) and as a stream (as from a pipe): it is opened and
// metered to its end (with a trace and the programme's history), or refused with a reason; every
// reading is a number.

#include "FuzzSupport.h"
#include "MeteringChecks.h"

#include "input/ByteSource.h"
#include "input/OpenInput.h"

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::File folder;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folder = velmora::fuzz::scratchFolder ("velmora-fuzz-audio");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmora::cli;
    using velmora::fuzz::require;

    const auto file = folder.getChildFile ("entrada");
    require (file.replaceWithData (data, size), "cannot write the input");
    velmora::fuzz::meterAndCheck (openAudioFile (file, 1));

    // The same bytes as a stream, through a pipe given by name as a shell's process substitution
    // gives one: the pipe holds them all, and its end is closed.
    int ends[2];
    require (pipe2 (ends, O_CLOEXEC) == 0, "no pipe");
    fcntl (ends[1], F_SETPIPE_SZ, 1 << 20);
    require (write (ends[1], data, size) == static_cast<ssize_t> (size), "cannot fill the pipe");
    close (ends[1]);
    velmora::fuzz::meterAndCheck (openAudioFile (juce::File ("/proc/self/fd/" + juce::String (ends[0])), 1));
    close (ends[0]);
    return 0;
}
