#include "CopyMetadata.h"

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <memory>

#include <sys/stat.h>

namespace velmora::cli
{

namespace
{
    /** What every copy says in its software field. */
    const juce::String copyMarker = juce::String ("velmora-meter ") + JucePlugin_VersionString + ", normalised copy";

    /** libsndfile's text fields and broadcast information, from a file it reads into the copy. */
    void copyFileStrings (SNDFILE* copy, const juce::File& source)
    {
        SF_INFO info {};
        SNDFILE* from = sf_open (source.getFullPathName().toRawUTF8(), SFM_READ, &info);

        if (from == nullptr)
            return;

        for (int field = SF_STR_FIRST; field <= SF_STR_LAST; ++field)
            if (const char* text = sf_get_string (from, field); text != nullptr && *text != 0)
                sf_set_string (copy, field, text);

        SF_BROADCAST_INFO broadcast {};
        if (sf_command (from, SFC_GET_BROADCAST_INFO, &broadcast, sizeof (broadcast)) == SF_TRUE)
            sf_command (copy, SFC_SET_BROADCAST_INFO, &broadcast, sizeof (broadcast));

        sf_close (from);
    }

    std::unique_ptr<TagLib::File> openForTags (const juce::String& path, int format)
    {
        const auto name = path.toRawUTF8();

        if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
            return std::make_unique<TagLib::FLAC::File> (name);

        if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS)
            return std::make_unique<TagLib::Ogg::Opus::File> (name);

        return std::make_unique<TagLib::Ogg::Vorbis::File> (name);
    }
}

bool isGainTag (const juce::String& key) { return key.startsWithIgnoreCase ("REPLAYGAIN_") || key.startsWithIgnoreCase ("R128_"); }

void describeCopy (SNDFILE* copy, const AudioInput& input, const juce::File& source, const CopyFormat& format)
{
    auto positions = input.getLayout().positions;

    if (input.getChannelCount() > 2 && static_cast<int> (positions.size()) == input.getChannelCount())
        sf_command (copy, SFC_SET_CHANNEL_MAP_INFO, positions.data(), static_cast<int> (positions.size() * sizeof (int)));

    if (format.integerBits == 0 && (format.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
    {
        double level = 0.1; // of 0 (the best) to 1 (the smallest)
        sf_command (copy, SFC_SET_COMPRESSION_LEVEL, &level, sizeof (level));
    }

    if (input.getSoundFileFormat() != 0)
        copyFileStrings (copy, source);

    sf_set_string (copy, SF_STR_SOFTWARE, copyMarker.toRawUTF8());
}

bool isCopyOfOurs (const juce::File& file)
{
    struct stat status
    {
    };

    // Never a FIFO or a device, whose opening can wait for ever.
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return false;

    SF_INFO info {};
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

    if (sound == nullptr)
        return false;

    const char* software = sf_get_string (sound, SF_STR_SOFTWARE);
    const auto text = juce::String::fromUTF8 (software != nullptr ? software : "");
    const bool ours = text.startsWith ("velmora-meter ") && text.contains (", normalised copy");
    sf_close (sound);
    return ours;
}

void copyTags (const juce::File& source, const juce::String& copyPath, int copyFormat)
{
    const TagLib::FileRef from (source.getFullPathName().toRawUTF8(), false);

    if (from.isNull() || from.file() == nullptr)
        return;

    auto properties = from.file()->properties();
    TagLib::StringList gainTags;

    for (const auto& [key, values] : properties)
        if (isGainTag (juce::String::fromUTF8 (key.toCString (true))))
            gainTags.append (key);

    for (const auto& key : gainTags)
        properties.erase (key);

    // The copy's software field is velmora-meter's, as libsndfile wrote it.
    properties.replace ("SOFTWARE", TagLib::StringList (TagLib::String (copyMarker.toRawUTF8(), TagLib::String::UTF8)));

    const auto copy = openForTags (copyPath, copyFormat);

    if (copy->isValid())
    {
        copy->setProperties (properties);
        copy->save();
    }
}

} // namespace velmora::cli
