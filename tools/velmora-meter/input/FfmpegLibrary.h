/*
 * Builds a table of pointers to FFmpeg functions from one list, so that the rest of the program
 * calls FFmpeg without being linked to it. The list pairs a library with a function, and the
 * struct expands it into one typed pointer for each pair, null until filled in. Control starts at
 * library(), which gives the table or null; av() dereferences that result unchecked, so a caller
 * must have seen library() return non-null before its first av(). openMediaInput keeps this order:
 * it asks library() before it constructs a MediaInput, whose member initialisers already call
 * av().
 */
#pragma once

// FFmpeg's headers are plain C and don't declare C linkage themselves, so a C++ includer has to
// wrap them. They are needed although no function here is called by its linked name: they give the
// signatures the pointers are typed from, and the structs, constants and macros used directly,
// such as AVFormatContext's fields or AVERROR_EOF. Those layouts and values are fixed when
// velmora-meter is compiled, which is why libraries of another major version cannot stand in at
// run time: the same field could lie at another offset.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/samplefmt.h>
}

namespace velmora::cli::ffmpeg
{

// The functions of FFmpeg's libraries velmora-meter calls, and the library of each.
#define VELMORA_FFMPEG_FUNCTIONS(X)                                                                                                                            \
    X (avutil, av_channel_layout_channel_from_index)                                                                                                           \
    X (avutil, av_dict_get)                                                                                                                                    \
    X (avutil, av_frame_alloc)                                                                                                                                 \
    X (avutil, av_frame_free)                                                                                                                                  \
    X (avutil, av_frame_unref)                                                                                                                                 \
    X (avutil, av_freep)                                                                                                                                       \
    X (avutil, av_get_packed_sample_fmt)                                                                                                                       \
    X (avutil, av_get_sample_fmt_name)                                                                                                                         \
    X (avutil, av_log_format_line2)                                                                                                                            \
    X (avutil, av_log_set_callback)                                                                                                                            \
    X (avutil, av_malloc)                                                                                                                                      \
    X (avutil, av_match_list)                                                                                                                                  \
    X (avutil, av_rescale_q)                                                                                                                                   \
    X (avutil, av_sample_fmt_is_planar)                                                                                                                        \
    X (avutil, av_strdup)                                                                                                                                      \
    X (avutil, av_strerror)                                                                                                                                    \
    X (avcodec, av_packet_alloc)                                                                                                                               \
    X (avcodec, av_packet_free)                                                                                                                                \
    X (avcodec, av_packet_unref)                                                                                                                               \
    X (avcodec, avcodec_alloc_context3)                                                                                                                        \
    X (avcodec, avcodec_descriptor_get)                                                                                                                        \
    X (avcodec, avcodec_find_decoder)                                                                                                                          \
    X (avcodec, avcodec_free_context)                                                                                                                          \
    X (avcodec, avcodec_get_name)                                                                                                                              \
    X (avcodec, avcodec_open2)                                                                                                                                 \
    X (avcodec, avcodec_parameters_to_context)                                                                                                                 \
    X (avcodec, avcodec_receive_frame)                                                                                                                         \
    X (avcodec, avcodec_send_packet)                                                                                                                           \
    X (avformat, av_probe_input_buffer2)                                                                                                                       \
    X (avformat, av_read_frame)                                                                                                                                \
    X (avformat, avformat_alloc_context)                                                                                                                       \
    X (avformat, avformat_close_input)                                                                                                                         \
    X (avformat, avformat_find_stream_info)                                                                                                                    \
    X (avformat, avformat_open_input)                                                                                                                          \
    X (avformat, avio_alloc_context)                                                                                                                           \
    X (avformat, avio_context_free)

/** FFmpeg's libraries, opened the first time a file needs them: they bring in a hundred more
    libraries, whose loading would cost every run of velmora-meter, most of which read only what
    libsndfile reads, tens of milliseconds. The versions are those velmora-meter was built with. */
struct Library
{
// The pointer's type comes from the header's own declaration, so a signature never has to be
// written out by hand and kept in step. decltype does not evaluate its operand, so naming the
// function here creates no reference for the linker to resolve. The leading :: is needed because
// the member bears the function's name: it makes the lookup find FFmpeg's global function, not the
// member being declared. For example, X (avutil, av_strdup) becomes decltype (&::av_strdup)
// av_strdup = nullptr. The library argument is not used in this expansion.
#define VELMORA_FFMPEG_POINTER(library, name) decltype (&::name) name = nullptr;
    // No semicolon follows, since each expansion ends with its own. The members keep FFmpeg's
    // names, so a call reads as it would when linked, with av() in front: av().av_frame_alloc().
    // To call a further function, add it to the list with its library and include the header that
    // declares it; until then av().name does not compile, so a forgotten entry shows at build
    // time. The helper macro is dropped straight after use, while the list stays defined for
    // whoever includes this header and needs another expansion of it.
    VELMORA_FFMPEG_FUNCTIONS (VELMORA_FFMPEG_POINTER)
#undef VELMORA_FFMPEG_POINTER
};

/** The libraries' functions; null when they are not on this machine (or not of that version). */
const Library* library();

/** The libraries' functions, where library() has been found there. */
inline const Library& av() { return *library(); }

/** Why library() is null, in words. */
const char* missingLibraryWords();

} // namespace velmora::cli::ffmpeg
