#include "AudioInput.h"

#include <sndfile.h>

#include <cmath>

namespace velmora::cli
{

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double front = 1.0, surround = 1.41, lfe = 0.0;

    struct Position
    {
        int value;
        const char* name;
        double weight;
    };

    // Names as engineers write them; side and back surrounds weigh 1.41, the LFE channel nothing.
    constexpr Position positions[] = {
        { SF_CHANNEL_MAP_MONO, "C", front },
        { SF_CHANNEL_MAP_LEFT, "L", front },
        { SF_CHANNEL_MAP_RIGHT, "R", front },
        { SF_CHANNEL_MAP_CENTER, "C", front },
        { SF_CHANNEL_MAP_FRONT_LEFT, "L", front },
        { SF_CHANNEL_MAP_FRONT_RIGHT, "R", front },
        { SF_CHANNEL_MAP_FRONT_CENTER, "C", front },
        { SF_CHANNEL_MAP_REAR_CENTER, "Cs", front },
        { SF_CHANNEL_MAP_REAR_LEFT, "Lrs", surround },
        { SF_CHANNEL_MAP_REAR_RIGHT, "Rrs", surround },
        { SF_CHANNEL_MAP_LFE, "LFE", lfe },
        { SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER, "Lc", front },
        { SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER, "Rc", front },
        { SF_CHANNEL_MAP_SIDE_LEFT, "Ls", surround },
        { SF_CHANNEL_MAP_SIDE_RIGHT, "Rs", surround },
        { SF_CHANNEL_MAP_TOP_CENTER, "Tc", front },
        { SF_CHANNEL_MAP_TOP_FRONT_LEFT, "Tfl", front },
        { SF_CHANNEL_MAP_TOP_FRONT_RIGHT, "Tfr", front },
        { SF_CHANNEL_MAP_TOP_FRONT_CENTER, "Tfc", front },
        { SF_CHANNEL_MAP_TOP_REAR_LEFT, "Trl", front },
        { SF_CHANNEL_MAP_TOP_REAR_RIGHT, "Trr", front },
        { SF_CHANNEL_MAP_TOP_REAR_CENTER, "Trc", front },
    };

    /** The positions files without a channel map are taken to have, by channel count. */
    std::vector<int> usualPositions (int channels)
    {
        switch (channels)
        {
            case 3: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER };
            case 4: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 5: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 6:
                return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                         SF_CHANNEL_MAP_LFE,  SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 7:
                return { SF_CHANNEL_MAP_LEFT,        SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,    SF_CHANNEL_MAP_LFE,
                         SF_CHANNEL_MAP_REAR_CENTER, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            default: break;
        }

        std::vector<int> layout { SF_CHANNEL_MAP_LEFT,      SF_CHANNEL_MAP_RIGHT,      SF_CHANNEL_MAP_CENTER,    SF_CHANNEL_MAP_LFE,
                                  SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
        layout.resize (static_cast<size_t> (channels), SF_CHANNEL_MAP_INVALID);
        return layout;
    }

    const Position* positionOf (int value)
    {
        for (const auto& p : positions)
            if (p.value == value)
                return &p;

        return nullptr;
    }

    juce::String secondsText (double seconds) { return juce::String (seconds, 1) + " s"; }

    /** The decoder's own words, when they say more than that something failed. */
    juce::String decoderWords (const char* text)
    {
        const auto words = juce::String (text).trim();

        if (words.isEmpty() || words.containsIgnoreCase ("unspecified") || words.containsIgnoreCase ("no error"))
            return {};

        return " (" + words.trimCharactersAtEnd (".") + ")";
    }

    /** A file decoded by libsndfile. */
    class SoundFileInput final : public AudioInput
    {
    public:
        SoundFileInput (SNDFILE* openedFile, const SF_INFO& info, ChannelLayout channelLayout)
            : file (openedFile), estimatedLength ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG), unknownLength (info.frames == SF_COUNT_MAX),
              floatingPoint ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT || (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE)
        {
            sampleRate = info.samplerate;
            layout = std::move (channelLayout);
            declaredFrames = unknownLength ? 0 : info.frames;
        }

        ~SoundFileInput() override { sf_close (file); }

        int read (float* const* channels, int count) override
        {
            const int channelCount = getChannelCount();
            interleaved.resize (static_cast<size_t> (count) * static_cast<size_t> (channelCount));
            const auto got = static_cast<int> (sf_readf_float (file, interleaved.data(), count));

            if (sf_error (file) != SF_ERR_NO_ERROR)
                return fail ("is damaged: decoding stops after " + secondsText (static_cast<double> (framesRead) / sampleRate)
                             + decoderWords (sf_strerror (file)));

            deinterleave (channels, got, channelCount);

            if (floatingPoint)
                if (const int wild = firstWildSample (channels, got, channelCount); wild >= 0)
                    return fail ("is damaged: at " + secondsText (static_cast<double> (framesRead + wild) / sampleRate)
                                 + " it holds samples that are not numbers or lie 60 dB or more over full scale");

            framesRead += got;

            if (got == count)
                return got;

            // The end: an Ogg stream whose last page is missing has no length; the other formats end
            // where they say (MP3 about there: its length may be an estimate).
            if (unknownLength)
                return fail ("is damaged: its stream breaks off after " + secondsText (static_cast<double> (framesRead) / sampleRate)
                             + " without its last page");

            const auto expected = estimatedLength ? static_cast<juce::int64> (0.99 * static_cast<double> (declaredFrames)) : declaredFrames;

            if (framesRead < expected)
                return fail ("is damaged: it ends after " + secondsText (static_cast<double> (framesRead) / sampleRate) + " of the "
                             + secondsText (static_cast<double> (declaredFrames) / sampleRate) + " it declares");

            return got;
        }

    private:
        SNDFILE* file;
        bool estimatedLength, unknownLength, floatingPoint;
        juce::int64 framesRead = 0;
        std::vector<float> interleaved;

        int fail (const juce::String& reason)
        {
            error = reason;
            return -1;
        }

        /** The first frame with a sample a float file cannot sensibly hold, or -1. */
        static int firstWildSample (const float* const* channels, int frames, int channelCount) noexcept
        {
            for (int c = 0; c < channelCount; ++c)
            {
                const float* x = channels[c];
                bool wild = false;

                // Not-a-number fails the comparison too.
                for (int n = 0; n < frames; ++n)
                    wild |= ! (std::abs (x[n]) < 1000.0f);

                if (wild)
                    for (int n = 0; n < frames; ++n)
                        if (! (std::abs (x[n]) < 1000.0f))
                            return n;
            }

            return -1;
        }

        void deinterleave (float* const* channels, int frames, int channelCount) const noexcept
        {
            const float* in = interleaved.data();

            if (channelCount == 2)
            {
                float* left = channels[0];
                float* right = channels[1];

                for (int n = 0; n < frames; ++n)
                {
                    left[n] = in[2 * n];
                    right[n] = in[2 * n + 1];
                }

                return;
            }

            for (int c = 0; c < channelCount; ++c)
            {
                float* out = channels[c];

                for (int n = 0; n < frames; ++n)
                    out[n] = in[n * channelCount + c];
            }
        }
    };

    /** The reference programme, computed as it is read. */
    class ReferenceProgramme final : public AudioInput
    {
    public:
        ReferenceProgramme()
        {
            sampleRate = 48000.0;
            layout = channelLayoutFor (2, {});
            declaredFrames = 1440000;
        }

        int read (float* const* channels, int count) override
        {
            const int frames = static_cast<int> (juce::jmin<juce::int64> (count, declaredFrames - position));
            const double amplitude = std::pow (10.0, -18.0 / 20.0);
            constexpr int fadeLength = 48000;

            for (int i = 0; i < frames; ++i)
            {
                const auto n = static_cast<double> (position + i);

                // A raised-cosine fade-in, as line-up tones have, so the VU needle rises without
                // its 1.25 % step overshoot and the maxima read the tone itself.
                const double fade = n < fadeLength ? 0.5 - 0.5 * std::cos (pi * n / fadeLength) : 1.0;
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

    juce::String openingError (int code)
    {
        const auto words = juce::String (sf_strerror (nullptr)).trim();

        if (code == SF_ERR_UNRECOGNISED_FORMAT)
            return "is not in a format that can be read (" + readableFormatsText() + ")";

        if (code == SF_ERR_UNSUPPORTED_ENCODING)
            return "is in a format whose encoding cannot be decoded";

        // The containers' parsers say what they found wrong ("Error in WAV file. No 'data' chunk marker.").
        if (words.startsWith ("Error in "))
            return "is damaged: " + words.trimCharactersAtEnd (".").replace (". ", ": ");

        return "is damaged, or not in a format that can be read (" + readableFormatsText() + ")";
    }
}

ChannelLayout channelLayoutFor (int channels, const std::vector<int>& positionsOfChannels)
{
    ChannelLayout layout;

    if (channels == 1)
    {
        layout.names.add ("mono");
        layout.weights.push_back (front);
        return layout;
    }

    if (channels == 2)
    {
        layout.names.addArray ({ "left", "right" });
        layout.weights = { front, front };
        return layout;
    }

    const auto chosen = static_cast<int> (positionsOfChannels.size()) == channels ? positionsOfChannels : usualPositions (channels);
    const bool hasSides = std::find (chosen.begin(), chosen.end(), static_cast<int> (SF_CHANNEL_MAP_SIDE_LEFT)) != chosen.end();

    for (int c = 0; c < channels; ++c)
    {
        const auto* position = positionOf (chosen[static_cast<size_t> (c)]);
        juce::String name = position != nullptr ? position->name : "";

        // Back surrounds are the surrounds when there are no side channels (5.1 with back channels).
        if (! hasSides && (name == "Lrs" || name == "Rrs"))
            name = name.substring (0, 1) + "s";

        if (name.isEmpty() || layout.names.contains (name))
            name = "channel " + juce::String (c + 1);

        layout.names.add (name);
        layout.weights.push_back (position != nullptr ? position->weight : front);
    }

    return layout;
}

std::variant<std::unique_ptr<AudioInput>, juce::String> openAudioFile (const juce::File& file)
{
    if (file.isDirectory())
        return juce::String ("is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::String ("no such file");

    if (! file.hasReadAccess())
        return juce::String ("cannot be read (no permission to open it)");

    if (file.getSize() == 0)
        return juce::String ("is empty");

    SF_INFO info {};
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

    if (sound == nullptr)
        return openingError (sf_error (nullptr));

    const auto refuse = [sound] (const juce::String& reason) -> std::variant<std::unique_ptr<AudioInput>, juce::String> {
        sf_close (sound);
        return reason;
    };

    if (info.channels < 1)
        return refuse ("has no audio channels");

    if (info.channels > mostChannels)
        return refuse ("has " + juce::String (info.channels) + " channels; at most " + juce::String (mostChannels) + " can be metered");

    if (info.samplerate < 1 || info.samplerate > 1000000)
        return refuse ("declares an impossible sample rate (" + juce::String (info.samplerate) + " Hz)");

    if (info.samplerate < lowestSampleRate)
        return refuse ("is sampled at " + juce::String (info.samplerate) + " Hz; only files sampled at " + juce::String (lowestSampleRate, 0)
                       + " Hz or more can be metered");

    if (info.frames < 0)
        return refuse ("declares a negative length");

    std::vector<int> map (static_cast<size_t> (info.channels), 0);
    const bool mapped = sf_command (sound, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int> (map.size() * sizeof (int))) == SF_TRUE;

    return std::make_unique<SoundFileInput> (sound, info, channelLayoutFor (info.channels, mapped ? map : std::vector<int> {}));
}

bool hasAudioFileExtension (const juce::File& file) { return file.hasFileExtension ("wav;wave;bwf;rf64;w64;aif;aiff;aifc;flac;ogg;oga;opus;mp3;caf;au;snd"); }

juce::String readableFormatsText() { return "WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus or MP3"; }

juce::String referenceProgrammeDescription()
{
    return "built-in reference programme: 30 s of a 1 kHz stereo sine at -18 dBFS with a 1 s fade-in, the alignment tone "
           "(0 VU, TEST on the EBU scale, -9 on the DIN scale at the default calibrations), at 48 kHz";
}

std::unique_ptr<AudioInput> createReferenceProgramme() { return std::make_unique<ReferenceProgramme>(); }

} // namespace velmora::cli
