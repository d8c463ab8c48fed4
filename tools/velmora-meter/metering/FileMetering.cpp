#include "FileMetering.h"
#include "InputMetering.h"

namespace velmora::cli
{

namespace
{
    /** Frames decoded at a time: large reads cost less per frame; the meters then run in host-sized pieces. */
    constexpr int decodeFrames = 16384;

    /** One buffer per channel for what the decoder hands over. */
    class DecodeBuffer
    {
    public:
        DecodeBuffer (int channels, int frames) : buffers (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (frames)))
        {
            // These pointers hold only while no channel's buffer is resized.
            for (auto& b : buffers)
                pointers.push_back (b.data());
        }

        float* const* channels() noexcept { return pointers.data(); }

    private:
        std::vector<std::vector<float>> buffers;
        std::vector<float*> pointers;
    };
}

std::variant<MeteredInput, juce::String> meterInput (AudioInput& input, const juce::String& name, const MeterSettings& settings,
                                                     const ProgressCallback& progress, const TraceSink& trace)
{
    InputMetering metering (input.getLayout(), input.getSampleRate(), settings, trace, decodeFrames);
    DecodeBuffer decoded (input.getChannelCount(), decodeFrames);
    const auto declared = static_cast<double> (std::max<juce::int64> (1, input.getDeclaredFrames()));

    for (;;)
    {
        const int got = input.read (decoded.channels(), decodeFrames);

        // Damage after some of the programme: metered to there, and said.
        if (got < 0 && (metering.getPosition() == 0 || input.failedWhole()))
            return input.getError();

        if (got < 0)
            break;

        metering.feed (decoded.channels(), got);

        if (progress && declared > 1.0)
            progress (std::min (1.0, static_cast<double> (metering.getPosition()) / declared));

        if (got < decodeFrames)
            break;
    }

    auto metered = metering.finish (name);
    metered.report.truncation = input.getTruncation();
    metered.report.damage = input.getError();
    metered.soundFileFormat = input.getSoundFileFormat();
    return metered;
}

} // namespace velmora::cli
