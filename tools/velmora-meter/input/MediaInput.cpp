#include "MediaInput.h"
#include "FfmpegSupport.h"
#include "MediaChannels.h"
#include "MediaSamples.h"

#include "prefs/Utf8Text.h"

extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace velmora::cli
{

namespace
{
    using ffmpeg::av;
    using ffmpeg::Owned;
    using ffmpeg::wordsFor;

    /** One audio stream of a container, decoded by FFmpeg's libraries. */
    class MediaInput final : public AudioInput
    {
    public:
        explicit MediaInput (std::shared_ptr<ByteSource> bytes) : source (std::move (bytes)), packet (av().av_packet_alloc()), frame (av().av_frame_alloc()) {}

        /** Opens the container and the stream's decoder; a refusal when it cannot be metered. */
        std::optional<Opening> open (const juce::String& name, int audioStream);

        int read (float* const* channels, int count) override
        {
            if (source->isStream() && source->couldNotGoBack())
                return failWhole (ByteSource::placeLostText());

            // What was decoded before a break comes first; the break (getError) ends the input.
            // Where the container states the length, the last frames are held back until the end
            // is known, so that the codec's padding after it is trimmed whatever the reads' sizes.
            const int heldBack = lengthIsExact && declaredFrames > 0 ? static_cast<int> (mostPadding) : 0;

            while (pendingFrames() < count + heldBack && ! ended && error.isEmpty())
                if (! decodeMore())
                    break;

            if (source->couldNotGoBack())
                return failWhole (ByteSource::placeLostText());

            const int frames = std::min (count, pendingFrames());

            if (frames == 0 && error.isNotEmpty())
                return -1;

            for (size_t c = 0; c < pending.size(); ++c)
                std::copy_n (pending[c].begin() + static_cast<std::ptrdiff_t> (pendingStart), frames, channels[c]);

            pendingStart += static_cast<size_t> (frames);
            framesRead += frames;

            if (frames < count && error.isEmpty())
                noteTheEnd();

            return frames;
        }

    private:
        std::shared_ptr<ByteSource> source;
        // Members are destroyed in reverse order, so the container goes before the io it reads
        // through, and the io before its source. Keep these three in this order.
        Owned<AVIOContext> io;
        Owned<AVFormatContext> container;
        Owned<AVCodecContext> decoder;
        Owned<AVPacket> packet { av().av_packet_alloc() };
        Owned<AVFrame> frame { av().av_frame_alloc() };
        int streamIndex = -1;
        bool lengthIsEstimate = false, lengthIsExact = false, draining = false, ended = false;
        // One buffer per channel, all of equal length, so pendingStart and the size of pending[0]
        // hold for every channel.
        std::vector<std::vector<float>> pending; // decoded, not yet read
        size_t pendingStart = 0;
        juce::int64 framesDecoded = 0, framesRead = 0;

        /** Says why the rest cannot be read; false, for the caller to give up. */
        bool stop (const juce::String& reason)
        {
            fail (reason);
            return false;
        }

        /** Whether the file's bytes have all been read: a packet that breaks off there is where a
            file cut short ends, not damage inside it (told by its length, as for the other formats). */
        bool cutShort() const { return ! source->isStream() && source->tell() >= source->size(); }

        /** The input ends at the packet that broke off. */
        bool endHere()
        {
            ended = true;
            return true;
        }

        /** The most a codec pads its end with (AAC: 2048 frames and a frame; Opus and MP3 less):
            beyond it, a stated length is no length. */
        static constexpr juce::int64 mostPadding = 8192;

        int pendingFrames() const noexcept { return pending.empty() ? 0 : static_cast<int> (pending[0].size() - pendingStart); }
        juce::String at() const { return positionText (static_cast<double> (framesDecoded) / sampleRate); }

        std::optional<Opening> openContainer (const juce::String& name);
        std::optional<Opening> openStream (int audioStream);
        bool decodeMore();
        bool receiveFrames();
        bool take (const AVFrame& decoded);
        void noteTheEnd();
        void trimPadding();
        void keepTags (const AVDictionary* metadata);
    };

    /** The container's and the stream's tags, but those that say how the file was made or how
        long it is (the copy is made otherwise, and its length is its own) and the gains. */
    void MediaInput::keepTags (const AVDictionary* metadata)
    {
        const AVDictionaryEntry* entry = nullptr;

        while ((entry = av().av_dict_get (metadata, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr)
        {
            const auto key = utf8::fromOutside (entry->key).toUpperCase();

            if (key == "DURATION" || key == "ENCODER" || key == "HANDLER_NAME" || key == "VENDOR_ID" || key.startsWith ("_STATISTICS")
                || key.startsWith ("NUMBER_OF_") || key.startsWith ("REPLAYGAIN_") || key.startsWith ("R128_"))
                continue;

            containerTags.emplace_back (key, utf8::fromOutside (entry->value));
        }
    }

    std::optional<Opening> MediaInput::openContainer (const juce::String& name)
    {
        io.reset (ffmpeg::ioContextFor (*source));

        if (io == nullptr)
            return Opening::refused (OpeningOutcome::damaged, "cannot be read (out of memory)");

        const AVInputFormat* format = nullptr;

        if (av().av_probe_input_buffer2 (io.get(), &format, name.toRawUTF8(), nullptr, 0, 0) < 0 || format == nullptr)
            return Opening::refused (OpeningOutcome::unknown, "is not in a format FFmpeg's libraries read");

        if (! ffmpeg::isMediaDemuxer (format->name))
            return Opening::refused (OpeningOutcome::nonAudioFormat,
                                     "is not audio: it reads as " + juce::String (format->long_name != nullptr ? format->long_name : format->name));

        AVFormatContext* opened = av().avformat_alloc_context();
        opened->pb = io.get();
        opened->flags |= AVFMT_FLAG_CUSTOM_IO;
        opened->io_open = ffmpeg::refuseToOpen;
        opened->format_whitelist = av().av_strdup (ffmpeg::mediaDemuxerList());

        if (const int code = av().avformat_open_input (&opened, name.toRawUTF8(), format, nullptr); code < 0)
            return Opening::refused (OpeningOutcome::damaged,
                                     "is damaged: its " + juce::String (format->long_name) + " container cannot be read" + wordsFor (code));

        container.reset (opened);

        if (const int code = av().avformat_find_stream_info (opened, nullptr); code < 0)
            return Opening::refused (OpeningOutcome::damaged, "is damaged: its streams cannot be read" + wordsFor (code));

        return std::nullopt;
    }

    std::optional<Opening> MediaInput::openStream (int audioStream)
    {
        std::vector<int> audio;

        for (unsigned i = 0; i < container->nb_streams; ++i)
            if (container->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                audio.push_back (static_cast<int> (i));

        if (audio.empty())
            return Opening::refused (OpeningOutcome::notAudio,
                                     "is not audio: its " + juce::String (container->iformat->long_name) + " container holds no audio stream");

        if (audioStream > static_cast<int> (audio.size()))
            return Opening::refused (OpeningOutcome::notMetered,
                                     "has " + juce::String (audio.size()) + " audio stream" + (audio.size() == 1 ? "" : "s") + ", not the "
                                         + juce::String (audioStream) + " --stream asks for");

        streamIndex = audio[static_cast<size_t> (audioStream - 1)];
        const auto* stream = container->streams[streamIndex];
        keepTags (container->metadata);
        keepTags (stream->metadata);
        const auto* parameters = stream->codecpar;
        const auto* codec = av().avcodec_find_decoder (parameters->codec_id);

        if (codec == nullptr)
            return Opening::refused (OpeningOutcome::notMetered,
                                     "is in a format that is not read: it holds " + ffmpeg::codingOf (*parameters)
                                         + ", which FFmpeg's libraries here cannot decode");

        if (auto problem = refusalOfShape (parameters->sample_rate, parameters->ch_layout.nb_channels); problem.isNotEmpty())
            return Opening::refused (OpeningOutcome::notMetered, problem);

        decoder.reset (av().avcodec_alloc_context3 (codec));
        av().avcodec_parameters_to_context (decoder.get(), parameters);
        decoder->pkt_timebase = stream->time_base;
        decoder->thread_count = 1; // the inputs of a run are decoded side by side already

        if (const int code = av().avcodec_open2 (decoder.get(), codec, nullptr); code < 0)
            return Opening::refused (OpeningOutcome::damaged,
                                     "is damaged: its " + juce::String (codec->long_name) + " stream cannot be decoded" + wordsFor (code));

        sampleRate = parameters->sample_rate;
        integerBits = ffmpeg::integerBitsOf (*parameters, *codec);
        layout = channelLayoutFor (parameters->ch_layout.nb_channels, channelPositionsOf (parameters->ch_layout));
        pending.resize (static_cast<size_t> (getChannelCount()));

        // The length the container declares, when it does not merely guess it from the bit rate. An
        // MP4 or QuickTime file states it to the sample (its edit list).
        lengthIsEstimate = container->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
        lengthIsExact = juce::StringArray::fromTokens (container->iformat->name, ",", "").contains ("mov");

        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            declaredFrames = av().av_rescale_q (stream->duration, stream->time_base, AVRational { 1, parameters->sample_rate });
        else if (container->duration != AV_NOPTS_VALUE && container->duration > 0)
            declaredFrames = av().av_rescale_q (container->duration, AVRational { 1, AV_TIME_BASE }, AVRational { 1, parameters->sample_rate });

        return std::nullopt;
    }

    std::optional<Opening> MediaInput::open (const juce::String& name, int audioStream)
    {
        ffmpeg::quieten();

        if (auto refusal = openContainer (name))
            return refusal;

        return openStream (audioStream);
    }

    bool MediaInput::decodeMore()
    {
        if (! draining)
        {
            const int code = av().av_read_frame (container.get(), packet.get());

            // Past the length it declares, what the container cannot read is the end: a tag after
            // the audio, which a stream cannot look ahead to.
            // A file cut short ends where its bytes do: what is missing is told by its length.
            if (code == AVERROR_EOF || (code < 0 && cutShort()) || (code < 0 && declaredFrames > 0 && framesDecoded >= declaredFrames))
            {
                draining = true;
                av().avcodec_send_packet (decoder.get(), nullptr);
            }
            else if (code < 0 && source->isStream() && framesDecoded == 0 && lengthIsExact)
            {
                return stop ("cannot be read from a stream: its index comes after its samples (give the file by name, or write it with "
                             "ffmpeg's -movflags +faststart)");
            }
            else if (code < 0)
            {
                return stop ("is damaged: its container cannot be read after " + at() + wordsFor (code));
            }
            else
            {
                const bool ours = packet->stream_index == streamIndex;
                const int sent = ours ? av().avcodec_send_packet (decoder.get(), packet.get()) : 0;
                av().av_packet_unref (packet.get());

                if (sent < 0 && sent != AVERROR (EAGAIN))
                    return cutShort() ? endHere() : stop ("is damaged: at " + at() + " its audio cannot be decoded" + wordsFor (sent));
            }
        }

        return receiveFrames();
    }

    bool MediaInput::receiveFrames()
    {
        for (;;)
        {
            const int code = av().avcodec_receive_frame (decoder.get(), frame.get());

            if (code == AVERROR (EAGAIN))
                return true;

            if (code == AVERROR_EOF)
            {
                ended = true;
                trimPadding();
                return true;
            }

            if (code < 0)
                return cutShort() ? endHere() : stop ("is damaged: at " + at() + " its audio cannot be decoded" + wordsFor (code));

            const bool taken = take (*frame);
            av().av_frame_unref (frame.get());

            if (! taken)
                return false;
        }
    }

    // Checks one decoded frame and appends it to pending. The rate and channel count must stay as
    // openStream() found them, since all the positions and the buffers rest on them.
    bool MediaInput::take (const AVFrame& decoded)
    {
        if (decoded.sample_rate != static_cast<int> (sampleRate) || decoded.ch_layout.nb_channels != getChannelCount())
            return stop ("changes its sample rate or its channels at " + at() + ", so it cannot be metered as one programme");

        // What has been read goes, before the buffers grow.
        if (pendingStart > 0)
        {
            for (auto& p : pending)
                p.erase (p.begin(), p.begin() + static_cast<std::ptrdiff_t> (pendingStart));

            pendingStart = 0;
        }

        // Where this frame's samples will start, so that the check below passes over those
        // examined before.
        const auto first = static_cast<int> (pending[0].size());

        if (! appendSamples (decoded, pending))
            return stop ("holds samples in a form that cannot be metered ("
                         + juce::String (av().av_get_sample_fmt_name (static_cast<AVSampleFormat> (decoded.format))) + ")");

        // wild is an index into pending, so first is taken off to get the offset within this
        // frame. With 48000 frames decoded, first at 512 and wild at 600, the position is frame
        // 48088.
        if (const int wild = firstWildSample (pending, first); wild >= 0)
            return stop ("is damaged: at " + positionText (static_cast<double> (framesDecoded + wild - first) / sampleRate)
                         + " it holds samples that are not numbers or lie 60 dB or more over full scale");

        // Counted only after the checks, so a message from at() names the start of the frame that
        // failed.
        framesDecoded += decoded.nb_samples;
        return true;
    }

    /** A codec that codes whole frames pads the last one out: where the container states the
        programme's length to the sample, what the decoder gives past it (less than a few frames) is
        that padding, and goes. */
    void MediaInput::trimPadding()
    {
        const auto excess = framesDecoded - declaredFrames;

        if (! lengthIsExact || declaredFrames <= 0 || excess <= 0 || excess > mostPadding)
            return;

        const auto trimmed = static_cast<size_t> (std::min<juce::int64> (excess, pendingFrames()));

        for (auto& p : pending)
            p.resize (p.size() - trimmed);

        framesDecoded -= static_cast<juce::int64> (trimmed);
    }

    void MediaInput::noteTheEnd()
    {
        // A stream is not held to its length, and a length guessed from the bit rate is no promise.
        if (source->isStream() || lengthIsEstimate || declaredFrames <= 0)
            return;

        // Allows a tenth of a second or half a percent, whichever is more. At 48 kHz, 10 s
        // declared allows 4800 frames, so fewer than 475200 read count as truncated; 60 s allows
        // 14400.
        const auto tolerance = std::max (static_cast<juce::int64> (0.1 * sampleRate), declaredFrames / 200);

        if (framesRead < declaredFrames - tolerance)
            truncation = "it ends after " + positionText (static_cast<double> (framesRead) / sampleRate) + " of the "
                + positionText (static_cast<double> (declaredFrames) / sampleRate) + " it declares";
    }
}

Opening openMediaInput (std::shared_ptr<ByteSource> source, const juce::String& name, int audioStream)
{
    if (ffmpeg::library() == nullptr)
        return Opening::refused (OpeningOutcome::readerMissing, "is not read: " + juce::String (ffmpeg::missingLibraryWords()));

    auto media = std::make_unique<MediaInput> (std::move (source));

    if (auto refusal = media->open (name, audioStream))
        return std::move (*refusal);

    return Opening::of (std::move (media));
}

juce::String mediaFormatsText() { return "MP4, M4A, MOV, Matroska/WebM, MXF, WavPack, CAF, AC-3, AAC, ALAC and more through FFmpeg's libraries"; }

} // namespace velmora::cli
