/*
 * Synthesises a test tone behind the AudioInput interface: the constructor fixes rate, layout and
 * length, and each read computes the next block from the running frame position, so no audio is
 * stored and block size does not alter the signal.
 */
#include "ReferenceProgramme.h"

#include "meter/Calibration.h"

#include <cmath>

namespace velmora::cli
{

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** The reference programme, computed as it is read. */
    class ReferenceProgramme final : public AudioInput
    {
    public:
        ReferenceProgramme()
        {
            sampleRate = 48000.0;
            layout = channelLayoutFor (2, {});
            // 30 s at 48000 frames a second; read stops at this count, so it sets the real length
            // too.
            declaredFrames = 1440000;
        }

        int read (float* const* channels, int count) override
        {
            // The minimum is taken in 64 bits before narrowing; the last block may be short, and
            // later calls return 0.
            const int frames = static_cast<int> (juce::jmin<juce::int64> (count, declaredFrames - position));
            const double amplitude = std::pow (10.0, defaultCalibrationDbfs / 20.0);
            constexpr int fadeLength = 48000;

            for (int i = 0; i < frames; ++i)
            {
                // Counted from the programme's start, so phase and fade run on across calls.
                const auto n = static_cast<double> (position + i);

                // A raised-cosine fade-in, as line-up tones have, so the VU needle rises without
                // its 1.25 % step overshoot and the maxima read the tone itself.
                const double fade = n < fadeLength ? 0.5 - 0.5 * std::cos (pi * n / fadeLength) : 1.0;
                // At n = 24000 the fade is 0.5; a cycle spans 48 frames.
                const auto x = static_cast<float> (fade * amplitude * std::sin (2.0 * pi * 1000.0 * n / sampleRate));
                channels[0][i] = x;
                channels[1][i] = x;
            }

            position += frames;
            return frames;
        }

    private:
        juce::int64 position = 0;
    };
}

juce::String referenceProgrammeDescription()
{
    // These figures are literal text: keep them in step with the constructor, fadeLength and
    // defaultCalibrationDbfs.
    return "built-in reference programme: 30 s of a 1 kHz stereo sine at -18 dBFS with a 1 s fade-in, the alignment tone "
           "(0 VU, TEST on the EBU scale, -9 on the DIN scale at the default calibrations), at 48 kHz";
}

std::unique_ptr<AudioInput> createReferenceProgramme() { return std::make_unique<ReferenceProgramme>(); }

} // namespace velmora::cli
