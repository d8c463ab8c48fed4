/*
 * Carries an input's descriptive data over to its copy in two steps, on either side of the
 * samples. describeCopy works on the open libsndfile handle before a sample is written; copyTags
 * runs once that handle is closed, and reopens the copy by its path with TagLib to put in tags and
 * pictures. Both write copyMarker, and isCopyOfOurs looks for its fixed parts in a file's software
 * field, so the wording in those places has to change together.
 */
#include "CopyMetadata.h"

#include "prefs/Utf8Text.h"

#include <taglib/fileref.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace velmora::cli
{

namespace
{
    /** What every copy says in its software field. */
    const juce::String copyMarker = juce::String ("velmora-meter ") + VELMORA_VERSION + ", normalised copy";

    /** libsndfile's text fields and broadcast information, from a file it reads into the copy. */
    void copyFileStrings (SNDFILE* copy, const juce::File& source)
    {
        SF_INFO info {};
        SNDFILE* from = sf_open (source.getFullPathName().toRawUTF8(), SFM_READ, &info);

        if (from == nullptr)
            return;

        // The loop runs over libsndfile's own field numbers, so it takes the input's software
        // field too, which describeCopy sets again afterwards. The strings belong to `from` and
        // must be read before it is closed.
        for (int field = SF_STR_FIRST; field <= SF_STR_LAST; ++field)
            if (const char* text = sf_get_string (from, field); text != nullptr && *text != 0)
                sf_set_string (copy, field, text);

        SF_BROADCAST_INFO broadcast {};
        if (sf_command (from, SFC_GET_BROADCAST_INFO, &broadcast, sizeof (broadcast)) == SF_TRUE)
            sf_command (copy, SFC_SET_BROADCAST_INFO, &broadcast, sizeof (broadcast));

        sf_close (from);
    }

    // FLAC is known by its container, Opus by its codec, as it shares the Ogg container with
    // Vorbis. Whatever is neither is opened as Ogg Vorbis, so the format passed must be one marked
    // taggedByTagLib.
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

// Matches by prefix, so album gains and peaks count as well as the track gain, in upper or lower
// case.
bool isGainTag (const juce::String& key) { return key.startsWithIgnoreCase ("REPLAYGAIN_") || key.startsWithIgnoreCase ("R128_"); }

void describeCopy (SNDFILE* copy, const AudioInput& input, const juce::File& source, const CopyFormat& format)
{
    auto positions = input.getLayout().positions;

    // libsndfile takes a channel map only at the size of one int a channel (24 bytes for six
    // channels), so a layout with fewer or more positions is passed over.
    if (input.getChannelCount() > 2 && static_cast<int> (positions.size()) == input.getChannelCount())
        sf_command (copy, SFC_SET_CHANNEL_MAP_INFO, positions.data(), static_cast<int> (positions.size() * sizeof (int)));

    if (format.integerBits == 0 && (format.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
    {
        double level = 0.1; // of 0 (the best) to 1 (the smallest)
        sf_command (copy, SFC_SET_COMPRESSION_LEVEL, &level, sizeof (level));
    }

    if (input.getSoundFileFormat() != 0)
        copyFileStrings (copy, source);

    // Comes after copyFileStrings, which may have set the input's own software field: in the other
    // order the copy would carry that text and isCopyOfOurs would not know it.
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

    const auto text = utf8::fromOutside (sf_get_string (sound, SF_STR_SOFTWARE));
    // The two fixed parts of the marker are matched, not the whole, so a copy made by another
    // version passes, and so does one with text after the marker.
    const bool ours = text.startsWith ("velmora-meter ") && text.contains (", normalised copy");
    sf_close (sound);
    return ours;
}

namespace
{
    /** The pictures a file holds (cover art): FLAC's picture blocks, an MP3's APIC frames, an Ogg
        file's pictures among its comments. */
    std::vector<std::unique_ptr<TagLib::FLAC::Picture>> picturesOf (const juce::File& source)
    {
        std::vector<std::unique_ptr<TagLib::FLAC::Picture>> pictures;
        const auto name = source.getFullPathName().toRawUTF8();
        // Rendering a picture and parsing it again gives a copy that outlives the TagLib file,
        // which owns the originals and closes at the end of its branch.
        const auto copyOf = [&pictures] (const TagLib::FLAC::Picture& p) { pictures.push_back (std::make_unique<TagLib::FLAC::Picture> (p.render())); };
        const auto extension = source.getFileExtension().toLowerCase();

        if (extension == ".flac")
        {
            TagLib::FLAC::File f (name, false);
            for (const auto* p : f.pictureList())
                copyOf (*p);
        }
        else if (extension == ".mp3")
        {
            TagLib::MPEG::File f (name, false);
            if (f.hasID3v2Tag())
                for (const auto* frame : f.ID3v2Tag()->frameList ("APIC"))
                    if (const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*> (frame))
                    {
                        // ID3v2 and FLAC number their picture types alike (3 is the front cover),
                        // so a cast is enough. A frame listed as APIC but not parsed as a picture
                        // fails the dynamic_cast and is left out.
                        auto p = std::make_unique<TagLib::FLAC::Picture>();
                        p->setType (static_cast<TagLib::FLAC::Picture::Type> (apic->type()));
                        p->setMimeType (apic->mimeType());
                        p->setDescription (apic->description());
                        p->setData (apic->picture());
                        pictures.push_back (std::move (p));
                    }
        }
        else if (extension == ".ogg" || extension == ".oga" || extension == ".opus")
        {
            const auto fromOgg = [&copyOf] (TagLib::Ogg::XiphComment* comment) {
                if (comment != nullptr)
                    for (const auto* p : comment->pictureList())
                        copyOf (*p);
            };

            if (extension == ".opus")
            {
                TagLib::Ogg::Opus::File f (name, false);
                fromOgg (f.tag());
            }
            else
            {
                TagLib::Ogg::Vorbis::File f (name, false);
                fromOgg (f.tag());
            }
        }

        return pictures;
    }

    /** What TagLib reads of a file's tags; where it reads none (a container it does not know, or
        takes for another by what it finds inside), the container's as its reader found them. */
    TagLib::PropertyMap tagsOf (const juce::File& source, const AudioInput::Tags& containerTags)
    {
        const TagLib::FileRef from (source.getFullPathName().toRawUTF8(), false);

        if (! from.isNull() && from.file() != nullptr && ! from.file()->properties().isEmpty())
            return from.file()->properties();

        TagLib::PropertyMap properties;
        // A key that comes twice gathers its values: two ARTIST tags become one ARTIST with a list
        // of two.
        for (const auto& [key, value] : containerTags)
            properties[TagLib::String (key.toRawUTF8(), TagLib::String::UTF8)].append (TagLib::String (value.toRawUTF8(), TagLib::String::UTF8));
        return properties;
    }
}

void copyTags (const juce::File& source, const AudioInput::Tags& containerTags, const juce::String& copyPath, int copyFormat)
{
    auto properties = tagsOf (source, containerTags);
    TagLib::StringList gainTags;

    for (const auto& [key, values] : properties)
        if (isGainTag (juce::String::fromUTF8 (key.toCString (true))))
            gainTags.append (key);

    // Erased in a second loop, as erasing within the first would change the map it is walking.
    for (const auto& key : gainTags)
        properties.erase (key);

    // The copy's software field is velmora-meter's, as libsndfile wrote it.
    properties.replace ("SOFTWARE", TagLib::StringList (TagLib::String (copyMarker.toRawUTF8(), TagLib::String::UTF8)));

    const auto copy = openForTags (copyPath, copyFormat);

    if (! copy->isValid())
        return;

    // Replaces the copy's whole set of text tags, those libsndfile wrote included, so anything to
    // keep must be in `properties` by now.
    copy->setProperties (properties);

    // FLAC keeps pictures in blocks of their own, Ogg files within the comment. addPicture takes
    // ownership, hence release(); a picture that neither branch takes stays with its unique_ptr
    // and is freed.
    for (auto& picture : picturesOf (source))
    {
        if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (copy.get()))
            flac->addPicture (picture.release());
        else if (auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*> (copy->tag()))
            comment->addPicture (picture.release());
    }

    copy->save();
}

} // namespace velmora::cli
