#include "SoundFileInput.h"
#include "SoundFileFormat.h"
#include "SoundFileStream.h"
#include "SoundFileOpening.h"
#include "AiffChannels.h"
#include "DeclaredData.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include <cmath>

namespace velmora::cli
{

namespace
{
    /** The decoder's own words, when they say more than that something failed. */
    juce::String decoderWords (const char* text)
    {
        const auto words = juce::String (text).trim();

        if (words.isEmpty() || words.containsIgnoreCase ("unspecified") || words.containsIgnoreCase ("no error"))
            return {};

        return " (" + words.trimCharactersAtEnd (".") + ")";
    }

    /** A file or stream decoded by libsndfile. */
    class SoundFileInput final : public AudioInput
    {
    public:
        SoundFileInput (SNDFILE* openedFile, const SF_INFO& info, ChannelLayout channelLayout, std::shared_ptr<void> streamSource, const ByteSource* bytes,
                        std::optional<DeclaredData> data, juce::int64 fileBytes)
            : file (openedFile), stream (std::move (streamSource)), streamBytes (bytes), declaredData (data), fileSize (fileBytes),
              estimatedLength ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG), unknownLength (info.frames == SF_COUNT_MAX),
              floatingPoint ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT || (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE)
        {
            sampleRate = info.samplerate;
            layout = std::move (channelLayout);
            declaredFrames = unknownLength || isStream() ? 0 : info.frames;
            soundFileFormat = info.format;
            integerBits = integerBitsOf (info.format);
        }

        ~SoundFileInput() override { sf_close (file); }

        int read (float* const* channels, int count) override
        {
            const int channelCount = getChannelCount();
            interleaved.resize (static_cast<size_t> (count) * static_cast<size_t> (channelCount));
            if (error.isNotEmpty())
                return -1;

            const auto got = static_cast<int> (sf_readf_float (file, interleaved.data(), count));

            if (streamBytes != nullptr && streamBytes->couldNotGoBack())
                return failWhole (ByteSource::placeLostText());

            const auto good = std::max<int> (0, got);

            // Decoding that breaks off where a file's bytes end is where it was cut: told by its length.
            if (sf_error (file) != SF_ERR_NO_ERROR && wasCut())
            {
                takeGood (channels, good);
                truncation = "it ends after " + positionText (seconds (framesRead)) + " of the " + positionText (seconds (declaredFrames)) + " it declares";
                return good;
            }

            if (sf_error (file) != SF_ERR_NO_ERROR)
                return brokenAfter (channels, good,
                                    "is damaged: decoding stops after " + positionText (seconds (framesRead + good)) + decoderWords (sf_strerror (file)));

            deinterleave (channels, got, channelCount);

            if (floatingPoint)
                if (const int wild = firstWildSample (channels, got, channelCount); wild >= 0)
                {
                    framesRead += wild;
                    fail ("is damaged: at " + positionText (seconds (framesRead))
                          + " it holds samples that are not numbers or lie 60 dB or more over full scale");
                    return wild > 0 ? wild : -1;
                }

            framesRead += got;

            if (got < count)
                noteTheEnd();

            return got;
        }

    private:
        bool isStream() const noexcept { return streamBytes != nullptr && streamBytes->isStream(); }

        /** Whether a file read through our bytes has been read to its end, short of its length. */
        bool wasCut() const noexcept
        {
            return streamBytes != nullptr && ! streamBytes->isStream() && streamBytes->tell() >= streamBytes->size() && framesRead < declaredFrames;
        }

        /** The frames decoded before the decoder stopped, handed over. */
        void takeGood (float* const* channels, int good)
        {
            deinterleave (channels, good, getChannelCount());
            framesRead += good;
        }

        /** The good frames before a break, then the reason (-1 when there are none). */
        int brokenAfter (float* const* channels, int good, const juce::String& reason)
        {
            takeGood (channels, good);
            fail (reason);
            return good > 0 ? good : -1;
        }

        SNDFILE* file;
        std::shared_ptr<void> stream; // what libsndfile reads a stream through (the callbacks below)
        const ByteSource* streamBytes; // its bytes, kept by `stream`
        std::optional<DeclaredData> declaredData;
        juce::int64 fileSize;
        bool estimatedLength, unknownLength, floatingPoint;
        juce::int64 framesRead = 0;
        std::vector<float> interleaved;

        double seconds (juce::int64 frames) const { return static_cast<double> (frames) / sampleRate; }

        /** At the end: whether the input holds less than it declares. A stream is not held to its
            header's length; an Ogg stream whose last page is missing has no length; a sample file's
            header declares its samples' length in bytes; MP3 ends about where it says (its length
            may be an estimate). */
        void noteTheEnd()
        {
            if (isStream())
                return;

            const auto held = positionText (seconds (framesRead));

            if (unknownLength)
            {
                truncation = "its stream breaks off after " + held + " without its last page";
                return;
            }

            if (declaredData && declaredData->start + declaredData->length > fileSize)
            {
                const auto present = static_cast<double> (std::max<juce::int64> (1, fileSize - declaredData->start));
                const double declared = seconds (framesRead) * static_cast<double> (declaredData->length) / present;
                truncation = "it ends after " + held + " of the " + positionText (declared) + " its header declares";
                return;
            }

            const auto expected = estimatedLength ? static_cast<juce::int64> (0.99 * static_cast<double> (declaredFrames)) : declaredFrames;

            // An Ogg file's length is its last page's: one that has its last page and holds less
            // lost pages inside, which the decoder passed over.
            if (framesRead < expected && (soundFileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
                fail ("is damaged: " + positionText (seconds (declaredFrames - framesRead)) + " of its " + positionText (seconds (declaredFrames))
                      + " cannot be decoded (pages inside it are broken; " + held + " read)");
            else if (framesRead < expected)
                truncation = "it ends after " + held + " of the " + positionText (seconds (declaredFrames)) + " it declares";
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

    Opening refusal (const juce::String& problem, OpeningOutcome outcome = OpeningOutcome::damaged) { return Opening::refused (outcome, problem); }

    /** Why an open failed: libsndfile's code and words, read under the opening lock. */
    Opening openingError (int code, const juce::String& words)
    {
        if (code == SF_ERR_UNRECOGNISED_FORMAT)
            return refusal ("is not in a format libsndfile reads", OpeningOutcome::unknown);

        if (code == SF_ERR_UNSUPPORTED_ENCODING)
            return refusal ("is in a format whose encoding cannot be decoded", OpeningOutcome::unknown);

        // The containers' parsers say what they found wrong ("Error in WAV file. No 'data' chunk marker.").
        if (words.startsWith ("Error in "))
            return refusal ("is damaged: " + words.trimCharactersAtEnd (".").replace (". ", ": "));

        // Anything else is libsndfile's guess (random bytes can look like MPEG audio): the other
        // reader's word counts.
        return refusal ("is damaged, or not in a format that can be read (" + soundFileFormatsText() + ")", OpeningOutcome::unknown);
    }

    /** The channels' positions as the file states them: its channel map (an AIFF's CHAN chunk that
        libsndfile does not translate gives a map of nothing, which states nothing), Ogg's own order;
        empty where the file states nothing. */
    std::vector<int> statedPositions (SNDFILE* sound, const SF_INFO& info, const juce::File& file)
    {
        std::vector<int> map (static_cast<size_t> (info.channels), SF_CHANNEL_MAP_INVALID);
        const bool mapped = sf_command (sound, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int> (map.size() * sizeof (int))) == SF_TRUE;

        if (mapped && std::any_of (map.begin(), map.end(), [] (int p) { return p != SF_CHANNEL_MAP_INVALID; }))
            return map;

        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
            return vorbisChannelPositions (info.channels);

        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF && file != juce::File())
            return aiffChannelPositions (file, info.channels);

        return {};
    }

    Opening opened (SNDFILE* sound, const SF_INFO& info, std::shared_ptr<void> stream, const ByteSource* bytes, std::optional<DeclaredData> data,
                    juce::int64 fileSize, const juce::File& file = {})
    {
        if (auto problem = refusalOfShape (info.samplerate, info.channels); problem.isNotEmpty())
        {
            sf_close (sound);
            return refusal (problem);
        }

        if (info.frames < 0)
        {
            sf_close (sound);
            return refusal ("declares a negative length");
        }

        auto layout = channelLayoutFor (info.channels, statedPositions (sound, info, file));

        return Opening::of (std::make_unique<SoundFileInput> (sound, info, std::move (layout), std::move (stream), bytes, data, fileSize));
    }

    /** libsndfile reading through our bytes: a stream, or a file whose place in its bytes is to be known. */
    Opening openThroughBytes (std::shared_ptr<ByteSource> source, std::optional<DeclaredData> declared, juce::int64 fileSize)
    {
        auto reading = std::make_shared<StreamReading>();
        reading->source = std::move (source);

        if (const auto data = declaredDataOf (*reading->source))
            reading->length = data->start + data->length;
        else if (! reading->source->isStream())
            reading->length = reading->source->size();

        if (! reading->source->seek (0))
            return refusal ("cannot be read as a stream: its header is longer than the " + juce::String (ByteSource::keptHead >> 20) + " MB kept of it");

        char magic[4] {};
        reading->readsInOrder = reading->source->read (magic, 4) == 4 && std::memcmp (magic, "OggS", 4) == 0;
        reading->source->seek (0);

        SF_INFO info {};
        std::unique_lock<std::mutex> opening (soundFileOpening());
        SNDFILE* sound = sf_open_virtual (&streamReadingCallbacks(), SFM_READ, &info, reading.get());

        if (sound == nullptr)
            return openingError (sf_error (nullptr), juce::String (sf_strerror (nullptr)).trim());

        opening.unlock();

        const auto* bytes = reading->source.get();
        return opened (sound, info, std::move (reading), bytes, declared, fileSize);
    }

    /** Whether a file begins as FLAC does. */
    bool startsAsFlac (const juce::File& file)
    {
        juce::FileInputStream in (file);
        char magic[4] {};
        return in.openedOk() && in.read (magic, 4) == 4 && std::memcmp (magic, "fLaC", 4) == 0;
    }
}

Opening openSoundFile (const juce::File& file)
{
    // FLAC is decoded through our bytes, so that decoding that stops where the bytes end tells a
    // file cut short from one damaged inside.
    if (startsAsFlac (file))
        if (auto bytes = ByteSource::openFile (file))
            return openThroughBytes (std::move (bytes), declaredDataOf (file), file.getSize());

    SF_INFO info {};
    std::unique_lock<std::mutex> opening (soundFileOpening());
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

    if (sound == nullptr)
        return openingError (sf_error (nullptr), juce::String (sf_strerror (nullptr)).trim());

    opening.unlock();

    return opened (sound, info, nullptr, nullptr, declaredDataOf (file), file.getSize(), file);
}

Opening openSoundStream (std::shared_ptr<ByteSource> source) { return openThroughBytes (std::move (source), std::nullopt, 0); }

juce::String soundFileFormatsText() { return "WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus or MP3"; }

} // namespace velmora::cli
