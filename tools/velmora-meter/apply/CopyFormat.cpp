/*
 * Chooses how a gain-adjusted copy is written and where it goes. The input's own container and
 * sample type come first if libsndfile can write them, then FLAC, then 24-bit WAV. The destination
 * takes its extension from that choice, so the format has to be settled before the path.
 */
#include "CopyFormat.h"

#include "input/SoundFileFormat.h"

#include <sndfile.h>

namespace velmora::cli
{

namespace
{
    constexpr int flacMostChannels = 8;

    bool writable (int major)
    {
        for (const int m : { SF_FORMAT_WAV, SF_FORMAT_WAVEX, SF_FORMAT_RF64, SF_FORMAT_W64, SF_FORMAT_AIFF, SF_FORMAT_FLAC, SF_FORMAT_OGG })
            if (major == m)
                return true;

        return false;
    }

    // Asks libsndfile about the whole combination, since a format may be refused for its sample
    // rate or channel count alone.
    bool libsndfileWrites (int format, const AudioInput& input)
    {
        SF_INFO info {};
        info.samplerate = static_cast<int> (input.getSampleRate());
        info.channels = input.getChannelCount();
        info.format = format;
        return sf_format_check (&info) == SF_TRUE;
    }
}

CopyFormat copyFormatFor (const AudioInput& input, const juce::File& source)
{
    // The two masks split container from sample type; a byte-order flag in the input's format is
    // dropped.
    const int major = input.getSoundFileFormat() & SF_FORMAT_TYPEMASK;
    const int subtype = input.getSoundFileFormat() & SF_FORMAT_SUBMASK;

    if (input.getSoundFileFormat() != 0 && writable (major))
    {
        // A WAV of more than two channels keeps their positions in the extensible header.
        const int format = (major == SF_FORMAT_WAV && input.getChannelCount() > 2 ? SF_FORMAT_WAVEX : major) | subtype;

        if (libsndfileWrites (format, input))
            return { format, source.getFileExtension(), {}, integerBitsOf (subtype), major == SF_FORMAT_FLAC || major == SF_FORMAT_OGG };
    }

    if (input.getChannelCount() <= flacMostChannels)
    {
        // Inputs of up to 16 bits get 16, so 8 becomes 16; others, including those that report 0
        // integer bits, get 24.
        const int bits = input.getIntegerBits() > 0 && input.getIntegerBits() <= 16 ? 16 : 24;
        const int format = SF_FORMAT_FLAC | (bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);

        if (libsndfileWrites (format, input))
            return { format, ".flac", "written as " + juce::String (bits) + "-bit FLAC: the input's format is not written", bits, true };
    }

    return { SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, ".wav", "written as 24-bit WAV: the input's format is not written, and FLAC holds at most 8 channels", 24,
             false };
}

juce::File copyDestinationFor (const InputItem& item, const CopyFormat& format, const juce::File& outputFolder)
{
    // "take.mp3" copied as FLAC becomes "take-normalised.flac" beside the input, so the names
    // differ.
    if (outputFolder == juce::File())
        return item.file.getSiblingFile (item.file.getFileNameWithoutExtension() + "-normalised" + format.extension);

    // In a separate folder the name needs no suffix: "day1/take.mp3" goes to "day1/take.flac"
    // under it.
    return outputFolder.getChildFile (item.relativePath).withFileExtension (format.extension);
}

} // namespace velmora::cli
