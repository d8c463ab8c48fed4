/*
 * Joins FFmpeg's C interfaces to the program's own types: byte sources become I/O contexts, error
 * codes and log messages become text, and stream parameters become a coding name and a bit depth.
 * keepWords() stores an error message on the thread that logged it, and wordsFor() takes it from
 * the same thread. These functions call through av(), so library() must have been found non-null
 * before them.
 */
#include "FfmpegSupport.h"

extern "C"
{
#include <libavutil/avstring.h>
}

#include <mutex>
#include <string>

namespace velmora::cli::ffmpeg
{

namespace
{
    constexpr const char* mediaDemuxers = "aac,ac3,aiff,amr,ape,asf,au,avi,caf,dsf,dts,dtshd,eac3,flac,flv,gxf,matroska,mlp,mov,mp3,mpc,mpc8,mpeg,mpegts,"
                                          "mxf,ogg,tak,truehd,tta,voc,w64,wav,wv";

    constexpr int ioBufferSize = 1 << 16;

    thread_local std::string lastWords;

    // FFmpeg's levels rise as messages get less serious, so anything above AV_LOG_ERROR is a
    // warning or mere information.
    void keepWords (void* context, int level, const char* format, va_list arguments)
    {
        if (level > AV_LOG_ERROR)
            return;

        char line[512];
        int printPrefix = 0;
        av().av_log_format_line2 (context, level, format, arguments, line, sizeof (line), &printPrefix);

        // A message may quote the file's own bytes: only printable ASCII goes on.
        std::string words (line);
        for (auto& c : words)
            if (c < 0x20 || c > 0x7e)
                c = ' ';

        lastWords = juce::String (words).trim().toStdString();
    }

    // FFmpeg expects the end of the data as AVERROR_EOF, not as a count of zero.
    int readBytes (void* source, uint8_t* into, int count)
    {
        const auto got = static_cast<ByteSource*> (source)->read (into, count);
        return got < 0 ? AVERROR (EIO) : got == 0 ? AVERROR_EOF : static_cast<int> (got);
    }

    int64_t seekBytes (void* opaque, int64_t offset, int whence)
    {
        auto& source = *static_cast<ByteSource*> (opaque);

        // AVSEEK_SIZE asks for the total size and must not move the source.
        if ((whence & AVSEEK_SIZE) != 0)
            return source.isStream() ? AVERROR (ENOSYS) : source.size();

        whence &= ~AVSEEK_FORCE;
        // An unusable request becomes -1 and fails below, as does seeking from the end of a
        // stream. From position 1000, SEEK_CUR with -200 gives 800.
        const auto target = whence == SEEK_SET          ? offset
            : whence == SEEK_CUR                        ? source.tell() + offset
            : whence == SEEK_END && ! source.isStream() ? source.size() + offset
                                                        : -1;
        return target >= 0 && source.seek (target) ? target : AVERROR (EIO);
    }
}

// A demuxer may have several names separated by commas; one of them in the list is enough.
bool isMediaDemuxer (const char* name) { return av().av_match_list (name, mediaDemuxers, ',') > 0; }

const char* mediaDemuxerList() { return mediaDemuxers; }

// The callback is global to FFmpeg, so it is set once for the whole process.
void quieten()
{
    static std::once_flag once;
    std::call_once (once, [] { av().av_log_set_callback (keepWords); });
}

juce::String wordsFor (int code)
{
    juce::String words (lastWords);
    // Cleared so that a later failure does not repeat this message.
    lastWords.clear();

    if (words.isEmpty())
    {
        char text[AV_ERROR_MAX_STRING_SIZE] {};
        av().av_strerror (code, text, sizeof (text));
        words = text;
    }

    return words.isEmpty() ? juce::String() : " (" + words.trimCharactersAtEnd (".") + ")";
}

AVIOContext* ioContextFor (ByteSource& source)
{
    // The context gets no write function, and `source` must outlive it. Deleters frees the buffer
    // allocated here through the context.
    auto* io = av().avio_alloc_context (static_cast<uint8_t*> (av().av_malloc (ioBufferSize)), ioBufferSize, 0, &source, readBytes, nullptr, seekBytes);

    if (io != nullptr)
        io->seekable = source.isStream() ? 0 : AVIO_SEEKABLE_NORMAL;

    return io;
}

int refuseToOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR (EPERM); }

juce::String codingOf (const AVCodecParameters& parameters)
{
    if (parameters.codec_id != AV_CODEC_ID_NONE)
        return juce::String (av().avcodec_get_name (parameters.codec_id)) + " audio";

    // A tag of 0x55 reads "0x0055".
    return "audio coded as 0x" + juce::String::toHexString (static_cast<int> (parameters.codec_tag)).paddedLeft ('0', 4);
}

int integerBitsOf (const AVCodecParameters& parameters, const AVCodec& codec)
{
    const auto* descriptor = av().avcodec_descriptor_get (codec.id);
    const bool lossless = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSLESS) != 0 && (descriptor->props & AV_CODEC_PROP_LOSSY) == 0;
    // The raw depth comes first, as it tells the real precision: 24-bit samples held in 32 bits
    // give 24.
    const int bits = parameters.bits_per_raw_sample > 0 ? parameters.bits_per_raw_sample : parameters.bits_per_coded_sample;
    const auto format = static_cast<AVSampleFormat> (parameters.format);
    const bool floating = format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_DBL || format == AV_SAMPLE_FMT_DBLP;

    return lossless && ! floating && bits > 0 && bits <= 32 ? bits : 0;
}

} // namespace velmora::cli::ffmpeg
