/*
 * Loads FFmpeg's libraries at run time and looks up their functions by name, so that the program
 * also starts where they are not installed. The first call of library() opens them and the outcome
 * is kept for the whole run, failure included. It is all or nothing: library() gives null unless
 * the three libraries opened and every listed function was found, so callers test one pointer and
 * can show missingLibraryWords() instead.
 */
#include "FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace velmora::cli::ffmpeg
{

namespace
{
#define VELMORA_STRINGISE(x) #x
// The extra step expands the argument before # quotes it; used directly on a version macro,
// VELMORA_STRINGISE would give the macro's name, not its number.
#define VELMORA_NUMBER(x) VELMORA_STRINGISE (x)
#define VELMORA_SONAME(name, major) "lib" name ".so." VELMORA_STRINGISE (major)

    struct Opened
    {
        void* avutil = nullptr;
        void* avcodec = nullptr;
        void* avformat = nullptr;
        Library functions;
        bool complete = false;
    };

    Opened open()
    {
        Opened opened;
        // The major version is that of the headers compiled against, because FFmpeg may change its
        // structures between majors; another major installed counts as missing. RTLD_NOW makes
        // unresolved symbols fail here, not in the middle of decoding.
        opened.avutil = dlopen (VELMORA_SONAME ("avutil", LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        opened.avcodec = dlopen (VELMORA_SONAME ("avcodec", LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        opened.avformat = dlopen (VELMORA_SONAME ("avformat", LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);

        if (opened.avutil == nullptr || opened.avcodec == nullptr || opened.avformat == nullptr)
            return opened;

        bool all = true;
// Each pointer takes its type from the function's declaration in the headers. One name not found
// makes the whole set incomplete.
#define VELMORA_FFMPEG_LOOKUP(library, name)                                                                                                                   \
    opened.functions.name = reinterpret_cast<decltype (&::name)> (dlsym (opened.library, VELMORA_STRINGISE (name)));                                           \
    all = all && opened.functions.name != nullptr;
        VELMORA_FFMPEG_FUNCTIONS (VELMORA_FFMPEG_LOOKUP)
#undef VELMORA_FFMPEG_LOOKUP

        opened.complete = all;
        return opened;
    }

    const Opened& opened()
    {
        // Kept open for the life of the process, as the decoders' threads may still be in them.
        static const Opened libraries = open();
        return libraries;
    }
}

const Library* library() { return opened().complete ? &opened().functions : nullptr; }

const char* missingLibraryWords()
{
    // The libraries by the sonames opened, and the Debian packages that hold them.
    constexpr const char* sonames = VELMORA_SONAME ("avformat", LIBAVFORMAT_VERSION_MAJOR) ", " VELMORA_SONAME (
        "avcodec", LIBAVCODEC_VERSION_MAJOR) ", " VELMORA_SONAME ("avutil", LIBAVUTIL_VERSION_MAJOR);
    constexpr const char* packages = "libavformat" VELMORA_NUMBER (LIBAVFORMAT_VERSION_MAJOR) " libavcodec" VELMORA_NUMBER (
        LIBAVCODEC_VERSION_MAJOR) " libavutil" VELMORA_NUMBER (LIBAVUTIL_VERSION_MAJOR);

    // Static, so that the pointer returned stays valid after the call.
    static const auto words = std::string ("FFmpeg's libraries (") + sonames + ") are not on this machine: install them (on Debian: apt install " + packages
        + ") to meter MP4, MOV, Matroska, MXF and the other containers they read";
    return words.c_str();
}

} // namespace velmora::cli::ffmpeg
