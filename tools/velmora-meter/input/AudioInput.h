#pragma once

#include "ChannelLayout.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace velmora::cli
{

/** Audio to be metered: a decoded file or stream, or the built-in reference programme. */
class AudioInput
{
public:
    virtual ~AudioInput() = default;

    /** Reads up to `count` frames into one buffer per channel. Returns the frames read: fewer than
        asked only at the end; -1 when the rest cannot be decoded (getError says why). Where the
        decoding breaks off inside the input, the frames before the place come first, with
        getError set: the input ends there. */
    virtual int read (float* const* channels, int count) = 0;

    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return layout.names.size(); }
    const ChannelLayout& getLayout() const noexcept { return layout; }

    /** The length the input declares, in frames (an estimate for MP3); 0 when it is not known. */
    juce::int64 getDeclaredFrames() const noexcept { return declaredFrames; }

    const juce::String& getError() const noexcept { return error; }

    /** Whether nothing decoded can be trusted (not only what comes after the place of an error). */
    bool failedWhole() const noexcept { return wholeFailure; }

    /** What the samples were, for a copy of them: the libsndfile format (SF_FORMAT_ values) of a
        file libsndfile reads, else 0; and the bits of an integer coding without loss (16, 24, 32),
        else 0 (floating point, or a lossy codec). */
    int getSoundFileFormat() const noexcept { return soundFileFormat; }
    int getIntegerBits() const noexcept { return integerBits; }

    /** Once the input has ended: how it falls short of the length its header declares ("it ends
        after 0.700 s of the 8.300 s it declares"), or empty. */
    const juce::String& getTruncation() const noexcept { return truncation; }

    /** The tags its container holds, as the reader that is not TagLib found them (FFmpeg's
        libraries: Matroska, MXF, ...), KEY and value, for a copy to keep. */
    using Tags = std::vector<std::pair<juce::String, juce::String>>;
    const Tags& getContainerTags() const noexcept { return containerTags; }

protected:
    double sampleRate = 48000.0;
    ChannelLayout layout;
    juce::int64 declaredFrames = 0;
    juce::String error, truncation;
    int soundFileFormat = 0, integerBits = 0;
    bool wholeFailure = false;
    Tags containerTags;

    int fail (const juce::String& reason)
    {
        error = reason;
        return -1;
    }

    int failWhole (const juce::String& reason)
    {
        wholeFailure = true;
        return fail (reason);
    }
};

/** The lowest sample rate an input may have, in Hz. Below it the band a file carries ends under the
    loudness weighting's shelf (about 1.7 kHz), and the readings would mean nothing. */
inline constexpr double lowestSampleRate = 8000.0;

/** The most channels an input may have. */
inline constexpr int mostChannels = 32;

/** A time in an input, to the millisecond: "0.021 s". */
juce::String positionText (double seconds);

/** Why an input of this rate and channel count cannot be metered, or empty. */
juce::String refusalOfShape (double sampleRate, int channels);

} // namespace velmora::cli
