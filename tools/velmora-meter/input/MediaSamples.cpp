/*
 * Turns FFmpeg's decoded frames into float buffers, one per channel, and looks through those
 * buffers for impossible values. appendSamples() picks a conversion by sample format and leaves
 * the copying to append(); firstWildSample() can then check just the part added, given the old
 * buffer size.
 */
#include "MediaSamples.h"
#include "FfmpegLibrary.h"

extern "C"
{
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::cli
{

using ffmpeg::av;

namespace
{
    // Planar frames hold each channel in its own plane, packed ones interleave them in plane 0: in
    // stereo, sample 3 of channel 1 is data[7]. channels must have as many buffers as the frame
    // has channels. extended_data also reaches planes beyond the fixed size of AVFrame's data
    // array.
    template <typename Sample, typename Convert>
    void append (const AVFrame& frame, bool planar, std::vector<std::vector<float>>& channels, Convert convert)
    {
        const auto count = static_cast<size_t> (frame.nb_samples);
        const auto channelCount = channels.size();

        for (size_t c = 0; c < channelCount; ++c)
        {
            auto& out = channels[c];
            const auto first = out.size();
            out.resize (first + count);

            const auto* data = reinterpret_cast<const Sample*> (frame.extended_data[planar ? c : 0]);
            const size_t step = planar ? 1 : channelCount;
            const size_t offset = planar ? 0 : c;

            for (size_t n = 0; n < count; ++n)
                out[first + n] = convert (data[n * step + offset]);
        }
    }
}

bool appendSamples (const AVFrame& frame, std::vector<std::vector<float>>& channels)
{
    const auto format = static_cast<AVSampleFormat> (frame.format);
    const bool planar = av().av_sample_fmt_is_planar (format) != 0;

    // Planar formats map to their packed twins, so each case serves both layouts.
    switch (av().av_get_packed_sample_fmt (format))
    {
        case AV_SAMPLE_FMT_U8:
            // Unsigned bytes have silence at 128: 0 becomes -1.0 and 255 becomes 0.9921875.
            append<uint8_t> (frame, planar, channels, [] (uint8_t x) { return static_cast<float> ((static_cast<int> (x) - 128) * (1.0 / 128.0)); });
            return true;
        case AV_SAMPLE_FMT_S16: append<int16_t> (frame, planar, channels, [] (int16_t x) { return static_cast<float> (x * (1.0 / 32768.0)); }); return true;
        case AV_SAMPLE_FMT_S32:
            append<int32_t> (frame, planar, channels, [] (int32_t x) { return static_cast<float> (x * (1.0 / 2147483648.0)); });
            return true;
        case AV_SAMPLE_FMT_S64:
            append<int64_t> (frame, planar, channels, [] (int64_t x) { return static_cast<float> (static_cast<double> (x) * (1.0 / 9223372036854775808.0)); });
            return true;
        case AV_SAMPLE_FMT_FLT: append<float> (frame, planar, channels, [] (float x) { return x; }); return true;
        case AV_SAMPLE_FMT_DBL: append<double> (frame, planar, channels, [] (double x) { return static_cast<float> (x); }); return true;
        // Refused before anything is appended, so the buffers are unchanged.
        default: return false;
    }
}

int firstWildSample (const std::vector<std::vector<float>>& channels, int from)
{
    // Once a bad sample is found, later channels are searched only before it: with one at 700 in
    // the first channel and one at 650 in the second, the result is 650. The negated comparison
    // also catches not-a-number, and 1000 is 60 dB as an amplitude ratio.
    int first = -1;

    for (const auto& channel : channels)
        for (int n = from; n < static_cast<int> (channel.size()) && (first < 0 || n < first); ++n)
            if (! (std::abs (channel[static_cast<size_t> (n)]) < 1000.0f))
                first = n;

    return first;
}

} // namespace velmora::cli
