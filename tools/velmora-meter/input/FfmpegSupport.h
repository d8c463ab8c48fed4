#pragma once

#include "ByteSource.h"
#include "FfmpegLibrary.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace velmora::cli::ffmpeg
{

/** Whether FFmpeg's libraries may run a demuxer: audio and audio-visual containers only. No
    playlist, image, subtitle or device format, which have nothing to meter. */
bool isMediaDemuxer (const char* name);

/** The list of those demuxers, as FFmpeg's format whitelist takes it. */
const char* mediaDemuxerList();

/** FFmpeg's libraries print nothing: the last error they state on a thread is kept there. */
void quieten();

/** FFmpeg's words for an error code, or the last error it stated on this thread, in brackets. */
juce::String wordsFor (int code);

/** An I/O context reading a ByteSource, which it does not own. */
AVIOContext* ioContextFor (ByteSource& source);

/** No container may open a file or address of its own (a playlist's entries, a reference movie's
    media): only the bytes given are read. */
int refuseToOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

/** The coding of a stream in words: the codec's name, or the tag that names it in the file. */
juce::String codingOf (const AVCodecParameters& parameters);

/** The bits of a stream coded without loss in integers (PCM, FLAC, ALAC, WavPack...), else 0. */
int integerBitsOf (const AVCodecParameters& parameters, const AVCodec& codec);

struct Deleters
{
    void operator() (AVIOContext* io) const
    {
        av().av_freep (&io->buffer);
        av().avio_context_free (&io);
    }
    void operator() (AVFormatContext* f) const { av().avformat_close_input (&f); }
    void operator() (AVCodecContext* c) const { av().avcodec_free_context (&c); }
    void operator() (AVPacket* p) const { av().av_packet_free (&p); }
    void operator() (AVFrame* f) const { av().av_frame_free (&f); }
};

/** FFmpeg's objects, freed as FFmpeg frees them. */
template <typename T>
using Owned = std::unique_ptr<T, Deleters>;

} // namespace velmora::cli::ffmpeg
