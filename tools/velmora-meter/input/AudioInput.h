#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <variant>
#include <vector>

namespace velmora::cli
{

/** The channels of an input: a name and a loudness weight for each (ITU-R BS.1770: front 1.0,
    surround 1.41, LFE 0). */
struct ChannelLayout
{
    juce::StringArray names;
    std::vector<double> weights;
};

/** The layout of a file by the positions its channel map gives (libsndfile's SF_CHANNEL_MAP_
    values), or, with no map, by the usual order for its channel count: L R C LFE Ls Rs for 5.1,
    L R C LFE Lrs Rrs Ls Rs for 7.1, and so on. */
ChannelLayout channelLayoutFor (int channels, const std::vector<int>& positions);

/** Audio to be metered: a decoded file or the built-in reference programme. */
class AudioInput
{
public:
    virtual ~AudioInput() = default;

    /** Reads up to `count` frames into one buffer per channel. Returns the frames read: fewer than
        asked only at the end; -1 when the rest cannot be decoded (getError says why). */
    virtual int read (float* const* channels, int count) = 0;

    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return layout.names.size(); }
    const ChannelLayout& getLayout() const noexcept { return layout; }

    /** The length the file declares, in frames (an estimate for MP3). */
    juce::int64 getDeclaredFrames() const noexcept { return declaredFrames; }

    const juce::String& getError() const noexcept { return error; }

protected:
    double sampleRate = 48000.0;
    ChannelLayout layout;
    juce::int64 declaredFrames = 0;
    juce::String error;
};

/** The lowest sample rate a file may have, in Hz. Below it the band a file carries ends under the
    loudness weighting's shelf (about 1.7 kHz), and the readings would mean nothing. */
inline constexpr double lowestSampleRate = 8000.0;

/** The most channels a file may have. */
inline constexpr int mostChannels = 32;

/** Opens an audio file through libsndfile, or says why it cannot be metered. */
std::variant<std::unique_ptr<AudioInput>, juce::String> openAudioFile (const juce::File& file);

/** Whether a file name has the extension of a format that can be read (for picking files in folders). */
bool hasAudioFileExtension (const juce::File& file);

/** The formats that can be read, in words, for messages and the help. */
juce::String readableFormatsText();

/** What the built-in reference programme is, in words. */
juce::String referenceProgrammeDescription();

/** The built-in reference programme: a 1 kHz stereo alignment tone at -18 dBFS for 30 s at
    48 kHz, with a one-second raised-cosine fade-in. */
std::unique_ptr<AudioInput> createReferenceProgramme();

} // namespace velmora::cli
